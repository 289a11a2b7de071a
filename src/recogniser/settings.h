#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The recogniser's twelve settings with their start values. Eleven of them
// are kept in the settings file under their own names; PATTERN_BORDER has no
// key and follows REAL_BORDER at every state change (one corridor control
// feeds both).
struct RecogniserSettings {
    std::int16_t BUF_A_LEN = 256;           // samples in the short energy window, 1..16384
    float SUM_TRESHOLD = 5.0f;              // energy threshold, a multiple of the noise maximum
    std::int32_t ZERO_CROSS_TRESHOLD = 30;  // crossing threshold of the first detector
    std::int32_t BORDER_EXTEND = 2;         // frames added around a detected word
    std::int32_t MIN_SPEECH_LEN = 5512;     // samples a word must exceed
    std::int32_t MAX_PAUSE_LEN = 4410;      // samples of pause that end a word
    std::int8_t detectmean = 4;             // word-border detector 1..4
    std::int32_t FRAME_STEP = 220;          // samples between feature frames
    std::int32_t PATTERN_BORDER = 25;       // corridor half-width on the pattern side
    std::int32_t REAL_BORDER = 25;          // corridor half-width on the word side
    float REJECT_TRESHOLD = 1.0f;           // a match must lie below this distance
    std::int32_t BORDER_VARIATION = 200;    // tolerance of the border test, samples
};

// The eleven lines of a settings file, in their fixed order, reals with six
// decimals and a point whatever the locale.
std::vector<std::string> SettingsLines(const RecogniserSettings& settings);

// The shortest text that reads back as `value`, as the settings page and the
// refusals show a real.
std::string ShortestReal(float value);

// The file name a save writes: the chosen name with its extension replaced
// by ".txt", or ".txt" appended when the file's own name has no point.
std::string SettingsFileName(const std::string& chosen);

// Writes the eleven lines to `path` (the name as SettingsFileName made it).
// Throws Failure when the file cannot be written.
void SaveSettings(const std::string& path, const RecogniserSettings& settings);

// `current` with the keys of the tagged text `lines` applied. A key missing
// from the text keeps its value, a later line of a key wins. The reader's
// failure texts pass through ("incorrect number: 00"). On top of the
// reader, a key's entry must be of its setting's kind (`value` for an
// integer, `parameter` for a real), else it is refused naming the key; and
// its value must be wholly a number ("5abc" and "1.5" are no integers) in
// the range that the engine computes with soundly, else it is refused with a
// text that names the key and the value. Whatever is refused, nothing of the
// text is applied.
RecogniserSettings ParseSettings(const std::vector<std::string>& lines, RecogniserSettings current);

// `current` with one setting given by its file key and value text, checked
// as a line of the file is. An unknown key, a value without a token and one
// that is not a decimal number of the key's kind are refused; so is a number
// outside the key's range, also one past the setting's width.
RecogniserSettings SetSetting(const std::string& key, const std::string& value,
                              const RecogniserSettings& current);
