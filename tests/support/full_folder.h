#pragma once

#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

// A folder on a small file system of its own (tmpfs), which a test fills so
// that the writers meet a full disk. Mounting needs the right to mount; where
// the folder cannot be made, Why() says so and the test skips:
//
//     FullFolder folder;
//     if (!folder.Ready()) GTEST_SKIP() << folder.Why();
//     ... write the good files ...
//     folder.Fill();
//     ... the save must fail and leave them whole ...
class FullFolder {
  public:
    explicit FullFolder(const char* size = "256k") {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tamr_full_XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            why_ = "no temporary folder: " + std::string(std::strerror(errno));
            return;
        }
        path_ = pattern;
        const std::string options = std::string("size=") + size;
        if (mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            why_ = "cannot mount a small file system here (" + std::string(std::strerror(errno)) +
                   "); the full-disk case needs the right to mount";
            return;
        }
        mounted_ = true;
    }
    ~FullFolder() {
        if (mounted_) umount2(path_.c_str(), MNT_DETACH);
        if (!path_.empty()) std::filesystem::remove_all(path_);
    }
    FullFolder(const FullFolder&) = delete;
    FullFolder& operator=(const FullFolder&) = delete;

    bool Ready() const { return mounted_; }
    const std::string& Why() const { return why_; }

    // A path inside the folder (ASCII names, so the same in code page 1251).
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    // Takes every free byte with a filler file.
    void Fill() const {
        std::FILE* filler = std::fopen((path_ + "/filler").c_str(), "wb");
        if (filler == nullptr) return;
        const std::vector<char> block(4096, 'x');
        while (std::fwrite(block.data(), 1, block.size(), filler) == block.size()) {
        }
        // The last partial block: byte by byte until nothing fits.
        std::fflush(filler);
        while (std::fputc('x', filler) != EOF && std::fflush(filler) == 0) {
        }
        std::fclose(filler);
    }

    // Makes the folder's file system read-only; whether that worked.
    bool MakeReadOnly() const {
        return mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

    // The names in the folder but the filler, sorted.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_))
            if (entry.path().filename() != "filler") names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

  private:
    std::string path_;
    std::string why_;
    bool mounted_ = false;
};
