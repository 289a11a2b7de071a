#include "console/list_file.h"

#include <cstdio>
#include <memory>

#include "console/failure.h"
#include "platform/cp1251.h"

void SaveByReplacing(const std::string& path, const std::function<void(Serializer&)>& write) {
    const std::string partial = path + ".part";
    std::unique_ptr<Serializer> stream;
    try {
        stream = std::make_unique<Serializer>(partial, true);
    } catch (const Failure&) {
        throw Failure(path);
    }
    bool written = true;
    try {
        write(*stream);
        stream->Close();
    } catch (const Failure&) {
        written = false;
    }
    stream.reset();
    if (!written || std::rename(Cp1251ToUtf8(partial).c_str(), Cp1251ToUtf8(path).c_str()) != 0) {
        std::remove(Cp1251ToUtf8(partial).c_str());
        throw Failure("сериализации провалилась. Опять эти бракоделы из майкрософт...");
    }
}
