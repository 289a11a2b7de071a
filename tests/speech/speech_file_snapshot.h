#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/serializer.h"
#include "speech/speech_file.h"
#include "support/text.h"
#include "temp_dir.h"

// What a failed load must leave as it was: a speech file's state text and its
// stored record, byte for byte.
struct SpeechFileSnapshot {
    std::vector<std::string> state;
    std::vector<std::uint8_t> stored;

    bool operator==(const SpeechFileSnapshot&) const = default;
};

inline SpeechFileSnapshot SnapshotOf(const SpeechFile& file, const TempDir& dir) {
    const std::string path = dir / "snapshot.record";
    {
        Serializer stream(path, true);
        file.Write(stream);
        stream.Close();
    }
    SpeechFileSnapshot snapshot{InfoOf(file), FileBytes(path)};
    std::remove(path.c_str());
    return snapshot;
}

// The first line of a failure text; a second line gives the reason where
// the reader knows one.
inline std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }
