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

// Replaces `objects` with the stored list. A negative count, or a count of
// records that the rest of the file cannot hold (each at least one int32),
// fails before any is made.
template <class T>
void ReadObjects(Serializer& stream, std::vector<std::unique_ptr<T>>& objects) {
    objects.clear();
    const std::size_t count = stream.ReadCount(4);
    for (std::size_t i = 0; i < count; ++i) {
        auto object = std::make_unique<T>();
        object->Read(stream);
        objects.push_back(std::move(object));
    }
}
