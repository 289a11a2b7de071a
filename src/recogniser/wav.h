#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// WAV files as the recogniser reads and writes them: 16-bit mono PCM at the
// one rate its front end is built for.

inline constexpr int kSampleRate = 22050;  // of the microphone and of every recording

// The texts of a file that cannot be read or written.
inline constexpr char kReadFailed[] = "операция чтения провалилась";
inline constexpr char kWriteFailed[] = "операция записи провалилась";

// Reads the file's samples in file order and hands them to `consume` in
// pieces, never holding the whole file. Accepts "WAVEfmt " at offset 8, a
// format block of 16 to 200 bytes, at most one "fact" chunk and then "data";
// the samples run to the end of the file whatever the "data" size says, an
// odd last byte dropped. Anything else than one-channel 16-bit PCM at 22050
// samples per second is refused.
// Failures are thrown with the reader's texts; the pieces handed over before
// a failure stay handed over. Returns the note of a data chunk that promises
// more than the file holds, or the empty text.
std::string ReadWavSamples(const std::string& path,
                           const std::function<void(const std::int16_t*, std::size_t)>& consume);

// Writes `count` samples as a WAV file with the 44-byte header. Throws
// "операция записи провалилась" when the file cannot be written.
void WriteWav(const std::string& path, const std::int16_t* samples, std::size_t count,
              std::int32_t rate);
