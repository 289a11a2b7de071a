#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class SpeechFile;
class Workspace;

// Reads WAV files and their attach files into speech files and writes them
// back. It keeps no state: its operations use only their arguments and the
// program-wide lists. Paths are code page 1251, as the user typed them.
class SpeechFileLoader {
  public:
    // The name of the file's format; "WAV PCM" is the only one. Looks at the
    // RIFF header and the chunks up to the data chunk, nothing else.
    std::string TestFormat(const std::string& path) const;

    // Replaces the speech file's recording with the PCM bytes of the WAV
    // file's data chunk. Only one-channel PCM is taken. The file is read into
    // a fresh speech file, which takes the place of `file` only when the
    // whole read succeeded. Answers a line for the console when the data
    // chunk holds fewer bytes than its header says (what is there is
    // loaded), else "".
    std::string ReadWav(const std::string& path, SpeechFile& file) const;

    // Writes the speech file as a WAV file with a 44-byte header: its PCM
    // bytes as they are, or, for a file that holds only samples (a generated
    // signal), the samples stored as PCM at its bit width (16 bits when it
    // has none). An odd data size gets its pad byte. The file replaces the
    // target only when it was written whole.
    void SaveWav(const std::string& path, const SpeechFile& file) const;

    // Writes the attach file of the speech file's recording: speaker,
    // microphone, sound card, words, rate and width; SaveAttachFull adds the
    // pairs of word-border object `borderIndex` (-1: none). Written only
    // beside the recording, when that is an existing regular file; answers
    // the attach file's path.
    std::string SaveAttachSimple(const SpeechFile& file) const;
    std::string SaveAttachFull(const SpeechFile& file, std::int32_t borderIndex) const;

    // Fills the speech file from the attach file beside the recording at
    // `path`. A missing attach file is no failure; one that is no regular
    // file is refused.
    void ReadAttach(const std::string& path, SpeechFile& file) const;

    // The format test, the WAV reader and the attach-file reader in turn, on
    // a fresh speech file that takes the place of `file` only when all three
    // succeeded. Answers the WAV reader's line.
    std::string LoadSpeech(const std::string& path, SpeechFile& file) const;

    // Loads every entry of `directory` that matches `mask` (wildcards * and
    // ?, letter case ignored) into a new speech file of list `listIndex`, by
    // issuing one "create speechfile" and one "load speech" command per entry,
    // in byte order of the names. The closing line counts the entries that
    // loaded.
    void MultiLoad(Workspace& workspace, std::string directory, const std::string& mask,
                   std::int32_t listIndex) const;
};

// Loads every entry of `folder` whose name matches `mask` (a shell wildcard,
// fnmatch with `flags`; "*.*" takes every name) into a new object of list
// `listIndex`, in byte order of the names, by typing per entry the line
// `create` followed by the list index, a blank and the name, then `load`
// followed by the entry's path, the list index and the new object's index.
// A name that would split or shift the lines is refused and skipped. No
// match throws `none`. Answers the number of entries that loaded.
std::int32_t LoadFolderByCommands(Workspace& workspace, std::string folder, const std::string& mask,
                                  int flags, std::int32_t listIndex, const std::string& create,
                                  const std::string& load, const char* none);

// The attach file of a recording: the path with the extension of its file
// name replaced by ".txt" (appended when the file name has none).
std::string AttachPath(const std::string& recordingPath);

// The integer values of PCM samples of 8, 16, 24 or 32 bits (PcmSample). A
// trailing partial sample is dropped. False for any other width.
bool DecodePcm(std::span<const std::uint8_t> bytes, std::int32_t bitsPerSample,
               std::vector<std::int32_t>& values);
