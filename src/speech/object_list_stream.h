#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "console/serializer.h"

// An object list in the speech-file list stream: the count as an int32, then
// each object's record.
template <class T>
void WriteObjects(Serializer& stream, const std::vector<std::unique_ptr<T>>& objects) {
    stream.WriteSize(objects.size());
    for (const auto& object : objects) object->Write(stream);
}

// Replaces `objects` with the stored list. A count of zero or less reads no
// records. Each object is made only when its record is read, so a count
// larger than the rest of the file fails at the first missing record instead
// of allocating for it.
template <class T>
void ReadObjects(Serializer& stream, std::vector<std::unique_ptr<T>>& objects) {
    objects.clear();
    std::int32_t count = 0;
    stream.ReadInt(count);
    for (std::int32_t i = 0; i < count; ++i) {
        auto object = std::make_unique<T>();
        object->Read(stream);
        objects.push_back(std::move(object));
    }
}
