#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "console/failure.h"

// The two ways every reader and writer of the programs reaches a file. Paths
// are code page 1251, as the console holds them.

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Opens an existing regular file for reading. The open itself never waits:
// a named pipe or a device would block on opening or reading for ever, so
// anything but a regular file is refused before a byte is read. A file that
// cannot be opened throws FileFailure(`failure`, why): "нет такого файла",
// "нет права на чтение", or "<path>: это не обычный файл ..." for a folder,
// a pipe or a device. `size`, when given, receives the file's length.
FileHandle OpenForReading(const std::string& path, const std::string& failure,
                          std::uint64_t* size = nullptr);

// What a file operation throws when it knows why it failed: the caller's
// text, then the reason on a second line. Reason() gives the second line
// alone, for a caller that states its own first line.
class FileFailure : public Failure {
  public:
    FileFailure(const std::string& failure, std::string reason)
        : Failure(failure + "\n" + reason), reason_(std::move(reason)) {}
    const std::string& Reason() const { return reason_; }

  private:
    std::string reason_;
};

// Why a file call failed with `error` (an errno value), in Russian: every
// error that opening, reading, writing, flushing, locking or renaming a file
// can give has its words, anything else is "системная ошибка <error>".
std::string FileErrorReason(int error);
// The same for a file opened to be read: a missing file and a file the user
// may not read are told as such.
std::string ReadErrorReason(int error);
// The two for a call on `path` (as the file system names it): a file's or a
// folder's name longer than its folder takes is told apart from a whole path
// longer than the system takes, and, for a read, a missing file from a
// missing folder.
std::string FileErrorReason(int error, const std::string& path);
std::string ReadErrorReason(int error, const std::string& path);

// A file written beside its target and put in its place only when it is
// whole, so that a failed save (a full disk, a removed medium) leaves the
// earlier file as it was and no partial file behind:
//
//     ReplacingFile out(path, "операция записи провалилась");
//     ... write to out.File(), or hand out.TakeFile() to a Serializer ...
//     out.Commit();
//
// A link is followed (the file it names is replaced, the link stays); the
// target keeps its permissions, a new file gets the usual ones. A target that
// opening for writing could not write (a folder, a device or pipe, a file the
// user may not write) or a folder where no file can be made throws
// FileFailure(`failure`, why) from the constructor. Commit throws it when a
// byte did not reach the disk or the rename failed, and then leaves the
// target as it was; a ReplacingFile destroyed without a commit removes what
// it wrote. Once the rename is done, only a failed flush of the folder
// throws, naming the file (as the caller did) as saved and saying that a
// power loss could still undo that.
//
// The new file is made afresh (never opened where something stood at its
// name, so nothing is written through a link), under a name of its own beside
// the target: "<target>.tamr-partial", or with "-1" to "-7" after it while
// other saves of the same target run. A name that would pass the folder's
// limit on name length is shortened and marked with a hash of the whole name.
// The new file is locked with flock while its save lives. A save killed
// before its commit leaves its new file; the next save of the same target
// removes it (and a link at such a name), and keeps folders and the files of
// running saves. Where the folder's file system refuses locks, a running
// save's file is told from a leftover only by its age: a file at a slot name
// goes once it has stood unchanged for an hour, so that saves of one target
// running at once there each write and rename a file of their own; when
// such files hold every slot name, the failure names them and says when
// they go.
class ReplacingFile {
  public:
    ReplacingFile(const std::string& path, std::string failure);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // The new file, open for writing from its start.
    std::FILE* File();
    // Hands the new file over to a writer (a Serializer), which must close
    // it before the commit. File() fails afterwards.
    FileHandle TakeFile();
    // The new file's name in code page 1251. Write through File() or
    // TakeFile(): a writer that reopened the name would write into whatever
    // stands at it by then.
    const std::string& PartialName() const { return partialName_; }

    // Closes the new file, so that a write that failed (a full disk) shows
    // now. Throws as Commit.
    void Close();
    // Closes the new file and flushes it to the disk. Throws as Commit.
    void Flush();
    // Flushes the new file unless done, renames it over the target, then
    // flushes the folder, so that the saved file outlives a power loss.
    void Commit();

  private:
    friend class ReplacingFiles;
    [[noreturn]] void Fail(const std::string& reason);
    // Renames the new file over the target.
    void PutInPlace();
    // The file system's name of the target's folder.
    std::string Folder() const;
    // Removes the new file, when its name still gives it.
    void RemovePartial();
    // Releases the lock that marks the new file as being written.
    void Unlock();

    std::string failure_;
    std::string path_;         // the target as the caller named it
    std::string target_;       // the file system's name of the file replaced
    std::string partial_;      // the file system's name of the new file
    std::string partialName_;  // the same in code page 1251
    std::FILE* file_ = nullptr;
    int lock_ = -1;  // a descriptor of the new file, locked while it lives
    bool flushed_ = false;
    bool committed_ = false;
};

// Files saved together, each as a ReplacingFile, for a command that writes
// many files (a batch of reports, the console state with its scripts):
//
//     ReplacingFiles group;
//     for (...) group.Expect(path, failure);
//     for (...) { ReplacingFile& out = group.Add(path, failure); ... write ... }
//     group.Commit();
//
// Commit closes every new file, tells the disk to write them all, waits for
// each to be there, renames every file over its target, then flushes each
// folder once, so the disk is waited for about twice, not twice a file, and
// no other program's writes are waited for. The files are put in place in
// the order added, in groups of at most kGroupSize, fewer when the process
// may open fewer files: Add commits the files that wait once the group is
// full, so a batch holds a bounded number of descriptors and fits the
// process's limit; each file must therefore be written before the next Add. A
// failure throws that file's FileFailure; the files of the groups committed
// before it stay in place, and so do those of its own group renamed before
// it (InPlace() says how many), every other target is as it was and no new
// file is left beside it. What a target itself gives (see Expect) fails the
// batch before any file is put in place. A failed folder flush after a
// group's renames names the last file put in that folder as saved and says
// that a power loss could undo that. Without a commit, every waiting new file
// is removed.
class ReplacingFiles {
  public:
    static constexpr std::size_t kGroupSize = 256;

    ReplacingFiles();
    // Names a file that Add will add later, in the order added. Before the
    // first file is put in place, each file named so and not added yet is
    // made beside its target as Add makes it and removed, so that a target
    // that cannot be replaced (a folder, pipe or device at its name, a file
    // or folder the user may not write, a missing folder, a name the folder
    // refuses, a path too long) fails the batch while every target is as it
    // was.
    void Expect(const std::string& path, std::string failure);
    ReplacingFile& Add(const std::string& path, std::string failure);
    void Commit();
    // How many of the files added are in their targets' places, counted in
    // the order added: all of them after a commit, fewer after a failure.
    std::size_t InPlace() const { return inPlace_; }

  private:
    // Fails as Add would for the first expected file not added yet that
    // cannot be made.
    void TryExpected();

    std::vector<std::unique_ptr<ReplacingFile>> waiting_;
    std::size_t groupSize_ = kGroupSize;
    std::size_t inPlace_ = 0;
    std::vector<std::pair<std::string, std::string>> expected_;  // path, failure
    std::size_t expectedAdded_ = 0;  // how many expected files Add has added
};

// The file that a ReplacingFile of `path` (code page 1251) replaces, as the
// file system names it: absolute, with every link followed (the part of the
// path that exists). `error` gets the errno value when it cannot be worked
// out, or 0.
std::string ReplacedFile(const std::string& path, int& error);

// The longest file name, in bytes of the file system's encoding, that the
// folder `folder` (code page 1251; "" for the current one) takes.
std::size_t FileNameLimit(const std::string& folder);

// Whether `path` names an existing regular file (following links). Files
// whose names come from a stored path (the attach file beside a recording)
// are written only where this holds for the recording itself.
bool IsRegularFile(const std::string& path);
