#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// Declared by the sanitizers' allocator header, which GCC does not ship.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "console/workspace.h"
#include "dispatch/workbench.h"

namespace {

Workbench* session = nullptr;

const std::filesystem::path& Folder() {
    // Never destroyed: the removal at exit, registered before the folder's
    // name is there, would run after that name's destructor.
    static const auto* folder = new std::filesystem::path([] {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/tamr-fuzz-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("tamr fuzz: mkdtemp");
            std::abort();
        }
        std::atexit([] { std::filesystem::remove_all(Folder()); });
        return pattern;
    }());
    return *folder;
}

}  // namespace

std::string InputFile(const std::uint8_t* data, std::size_t size, const std::string& name) {
    const std::string path = (Folder() / name).string();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || (size != 0 && std::fwrite(data, 1, size, file) != size) || std::fclose(file) != 0) {
        std::perror("tamr fuzz: writing the input");
        std::abort();
    }
    return path;
}

Workspace& Session() {
    // Never destroyed: the workbench lives as long as the process.
    if (session == nullptr) {
        session = new Workbench;
        session->Start();
    }
    return session->workspace;
}

void AfterInput() {
    if (session != nullptr) session->workspace.ClearAllLists();
#if defined(__SANITIZE_ADDRESS__)
    // The full check scans the whole heap, which costs more than most inputs;
    // it runs only when an input left more memory allocated than the one
    // before it.
    static std::size_t before = 0;
    const std::size_t now = __sanitizer_get_current_allocated_bytes();
    if (now > before && __lsan_do_recoverable_leak_check() != 0) std::abort();
    before = now;
#endif
}
