#include "console/list_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "console/failure.h"
#include "platform/cp1251.h"

namespace {

// The permissions a newly created file gets under the process's mask.
mode_t NewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

void SaveByReplacing(const std::string& path, const std::function<void(Serializer&)>& write) {
    namespace fs = std::filesystem;
    // A link is followed: the file it names is replaced and the link stays.
    std::error_code error;
    const fs::path target = fs::weakly_canonical(fs::path(Cp1251ToUtf8(path)), error);
    if (error) throw Failure(path);
    const std::string targetText = target.string();
    // Only what opening the path for writing would allow is replaced: no
    // device or directory, no file the user may not write.
    const fs::file_status status = fs::status(target, error);
    const bool exists = fs::exists(status);
    if (exists && (!fs::is_regular_file(status) || access(targetText.c_str(), W_OK) != 0))
        throw Failure(path);

    // A fresh name beside the target, so no file of the user's is touched.
    std::string partial = targetText + ".XXXXXX";
    const int descriptor = mkstemp(partial.data());
    if (descriptor < 0) throw Failure(path);
    const mode_t mode =
        exists ? static_cast<mode_t>(status.permissions() & fs::perms::mask) : NewFileMode();
    const bool prepared = fchmod(descriptor, mode) == 0;
    close(descriptor);
    const std::string partialName = Utf8ToCp1251(partial);
    if (!prepared || Cp1251ToUtf8(partialName) != partial) {
        std::remove(partial.c_str());
        throw Failure(path);
    }

    bool written = true;
    try {
        Serializer stream(partialName, true);
        write(stream);
        stream.Close();
    } catch (const Failure&) {
        written = false;
    }
    if (!written || std::rename(partial.c_str(), targetText.c_str()) != 0) {
        std::remove(partial.c_str());
        throw Failure("сериализации провалилась. Опять эти бракоделы из майкрософт...");
    }
}
