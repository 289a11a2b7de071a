#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "console/bulk_memory.h"
#include "console/serializer.h"
#include "speech/stage_objects.h"

// The recording's format and the file it came from.
struct SpeechFileTag {
    std::int32_t bitsPerSample = 0;  // of the recording, from the WAV header
    std::int32_t sampleRate = 0;     // samples per second of the recording
    // What the attach file names ("bps", "freq"); copies of the actual values
    // when it names nothing. Not stored in the stream.
    std::int32_t nominalBits = 0;
    std::int32_t nominalRate = 0;
    // The WAV file the recording was read from; the attach file and the
    // dumps are named after it.
    std::string attachedFile;
};

// `SampleFormats` codes of the buffers a speech file can hold.
inline constexpr std::int32_t kPcmBytesFormat = 1;      // "1. WAV PCM "
inline constexpr std::int32_t kSampleVectorFormat = 2;  // "2. вектор сэмплов"

// Refuses (RefusedValue) a stored name that would split a composed command
// line, with CheckComposableName's text: the speech files' and lists' readers
// on reading it, their writers before writing it.
void RequireComposableName(const Serializer& stream, const std::string& name);

// One recording in memory: its PCM bytes and float samples, what is known of
// it and its speaker, and the objects every processing stage made from it.
// Sub-objects are addressed by their position in their vector.
class SpeechFile : public CostFields {
  public:
    // Empties the recording and everything derived from it: raw bytes,
    // samples, formats, history, every sub-object, the speaker strings and
    // the words. The name, the tag, the cost fields and the age stay.
    // Everything that puts a new recording into the file starts with it.
    void Clear();
    // A new speech file holding what Clear keeps of this one. A load fills
    // it and only then moves it over this one, so that a failed load leaves
    // this file as it was.
    SpeechFile Cleared() const;

    std::int32_t rawByteCount() const { return static_cast<std::int32_t>(rawBytes.size()); }

    void Info(std::vector<std::string>& lines) const;
    std::int32_t MemorySize() const;
    // Refuses what Read refuses, before writing the name.
    void Write(Serializer& stream) const;
    // Clears the file, then reads its record; names that would split a
    // composed command line are refused.
    void Read(Serializer& stream);

    // Dumps of the recording for other tools, written to the attached file's
    // path with ".sb" appended (BesideRecording), whose name they answer.
    // BinarizeBuffer writes the samples `start` to
    // `start` + `count` - 1 of the raw bytes, each shifted down to its `bits`
    // high bits, as bare little-endian integers; BinarizeAsm writes them as
    // assembler data words in one stored text.
    std::string BinarizeBuffer(std::int32_t start, std::int32_t count, std::int32_t bits) const;
    std::string BinarizeAsm(std::int32_t start, std::int32_t count) const;
    // Read samples back into the emptied file: `count` bare signed integers
    // of `bits` bits from a serial stream, or one 16-bit sample per
    // hexadecimal token of a text. The file changes only when the whole
    // read succeeded.
    void DebinarizeBuffer(const std::string& path, std::int32_t rate, std::int32_t bits,
                          std::int32_t count);
    void DebinarizeAsm(const std::string& path);
    // `target`, a file named after the recording's path, once checked that
    // it may be written: only beside an existing regular file at that path
    // and never over it, so that a path stored in a list file cannot make a
    // file appear, or go, anywhere else.
    std::string BesideRecording(std::string target) const;
    // Appends "0x" and the four upper-case hexadecimal digits of `value`.
    static void AppendHexWord(std::uint16_t value, std::string& text);

    SpeechFileTag tag;
    // Holds a recording: raw PCM bytes read from a file, or only the samples
    // of a generated signal.
    bool loaded = false;
    // Kept in bulk memory: a long list of recordings is mostly these two.
    BulkVector<std::uint8_t> rawBytes;  // the PCM bytes of the data chunk, as read
    BulkVector<float> samples;          // integer PCM values, unscaled
    std::set<std::int32_t> formats;     // SampleFormats codes held
    std::string name;
    std::string history;  // how the samples were obtained, lines ending in line feeds

    std::string dictor;  // the speaker's nickname
    std::string dictorName;
    std::string dictorSurname;
    std::string dictorPatronymic;
    std::string dictorNation;
    std::string dictorBirthplace;
    std::string dictorEducation;
    std::string dictorGender;
    std::int32_t dictorAge = 0;
    std::string microphone;
    std::string soundcard;
    std::vector<std::string> words;  // spoken in the recording, in order

    std::vector<std::unique_ptr<DiffSpeech>> diffs;
    std::vector<std::unique_ptr<CommonEnergy>> energies;
    std::vector<std::unique_ptr<ZeroCross>> zeroCrosses;
    std::vector<std::unique_ptr<WordBorders>> borders;
    std::vector<std::unique_ptr<Spectrum>> spectra;
    std::vector<std::unique_ptr<Feature>> features;
    std::vector<std::unique_ptr<Hypothesis>> hypotheses;
    std::vector<std::unique_ptr<FractalDimension>> fracdims;
    std::vector<std::unique_ptr<TranscriptionPattern>> transcriptions;
    std::vector<std::unique_ptr<EventSequence>> sequences;
};
