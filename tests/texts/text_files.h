#pragma once

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "texts/tamr_buffer.h"

// A directory of its own for one test's files, removed with everything in it
// when the test ends. Its path is plain ASCII, the same in code page 1251.
class ScratchDir {
  public:
    ScratchDir() {
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("tamr-texts-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::string File(const std::string& name) const { return (path_ / name).string(); }

    // Writes the bytes to the named file and returns its path.
    std::string Write(const std::string& name, std::string_view bytes) const {
        const std::string path = File(name);
        std::ofstream(path, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

  private:
    std::filesystem::path path_;
};

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A fixture of tests/data/texts.
inline std::string FixturePath(const std::string& name) {
    return std::string(TAMR_TEST_DATA) + "/texts/" + name;
}
inline std::string Fixture(const std::string& name) { return ReadBytes(FixturePath(name)); }

// Makes the bytes the whole content of a text built in memory.
inline void SetText(Tamr_Buffer& text, std::string_view bytes) {
    auto buffer = std::make_unique<char[]>(bytes.size() + 1);
    std::copy(bytes.begin(), bytes.end(), buffer.get());
    text.SetData(std::move(buffer), static_cast<std::int32_t>(bytes.size()));
}

// The bytes of a text's window.
inline std::string WindowBytes(const Tamr_Buffer& text) {
    return {text.data(), static_cast<std::size_t>(text.windowSize())};
}
