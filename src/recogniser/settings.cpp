#include "recogniser/settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string_view>

#include "console/failure.h"
#include "console/files.h"
#include "console/tagged_text.h"
#include "recogniser/wav.h"

namespace {

// A setting's key and the values the engine computes with soundly; the
// setting keeps its own width.
struct SettingKey {
    const char* key;
    bool real;
    double least;
    double most;
};

constexpr double kIntegerMost = std::numeric_limits<std::int32_t>::max();
constexpr double kRealMost = std::numeric_limits<float>::max();

// The settings in file order.
constexpr SettingKey kSettingKeys[] = {
    {"BUF_A_LEN", false, 1, 16384},
    // Any factor: the detectors compare in floating point, and the trace
    // holds a threshold beyond its range at its largest value.
    {"SUM_TRESHOLD", true, 0, kRealMost},
    {"ZERO_CROSS_TRESHOLD", false, 0, kIntegerMost},
    // Within the ring of 400 frames, so that the frame border and the sample
    // border (the extension times FRAME_STEP) move together, and the sample
    // borders stay far inside 32 bits.
    {"BORDER_EXTEND", false, 0, 399},
    {"MIN_SPEECH_LEN", false, 0, kIntegerMost},
    {"MAX_PAUSE_LEN", false, 0, kIntegerMost},
    {"detectmean", false, 1, 4},
    // The frame countdown is a 16-bit counter.
    {"FRAME_STEP", false, 1, 32767},
    {"REAL_BORDER", false, 1, kIntegerMost},
    {"REJECT_TRESHOLD", true, 0, kRealMost},
    {"BORDER_VARIATION", false, 0, kIntegerMost},
};

const SettingKey* FindKey(std::string_view key) {
    for (const SettingKey& settingKey : kSettingKeys)
        if (key == settingKey.key) return &settingKey;
    return nullptr;
}

std::string LimitText(const SettingKey& key, double limit) {
    return key.real ? ShortestReal(static_cast<float>(limit))
                    : std::to_string(static_cast<std::int64_t>(limit));
}

// `shown` is the value as the user gave it. Values past the width of the
// setting (typed ones) name both ends of the range.
void CheckLimit(const SettingKey& key, double value, const std::string& shown) {
    if (value >= key.least && value <= key.most) return;
    const bool unbounded = key.most == (key.real ? kRealMost : kIntegerMost);
    std::string range = unbounded && value < key.least
                            ? "не меньше " + LimitText(key, key.least)
                            : "от " + LimitText(key, key.least) + " до " + LimitText(key, key.most);
    throw Failure(std::string("недопустимое значение настройки ") + key.key + ": " + shown +
                  " (допустимо " + range + ")");
}

// The first integer of the key's entry, checked; false when the text has no
// integer under that key (a missing key keeps its setting).
template <class Setting>
bool TakeInteger(const TaggedEntries& entries, std::string_view keyName, Setting& setting) {
    const SettingKey& key = *FindKey(keyName);
    const auto found = entries.find(key.key);
    if (found == entries.end() || found->second.ints.empty()) return false;
    const std::int32_t value = found->second.ints.front();
    CheckLimit(key, value, std::to_string(value));
    setting = static_cast<Setting>(value);
    return true;
}

// A typed value without the blanks around it and without a plus sign
// before its first digit.
std::string_view TypedNumber(const std::string& value) {
    std::string_view text = value;
    text.remove_prefix(std::min(text.find_first_not_of(" \t"), text.size()));
    text.remove_suffix(text.size() - (text.find_last_not_of(" \t") + 1));
    if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
    return text;
}

// A typed value of an integer key: a whole decimal number in the key's range.
// A settings file keeps the reader's reading (its first integer).
void CheckTypedInteger(const SettingKey& key, const std::string& value) {
    const std::string_view text = TypedNumber(value);
    const char* const end = text.data() + text.size();
    std::int64_t number = 0;
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    if (text.empty() || stop != end) {
        double real = 0;
        const bool isNumber = !text.empty() && std::from_chars(text.data(), end, real).ptr == end;
        throw Failure(std::string("недопустимое значение настройки ") + key.key + ": " + value +
                      (isNumber ? " (не целое число)" : " (не число)"));
    }
    if (error == std::errc::result_out_of_range)
        number = text[0] == '-' ? std::numeric_limits<std::int64_t>::min()
                                : std::numeric_limits<std::int64_t>::max();
    CheckLimit(key, static_cast<double>(number), value);
}

// A typed value of a real key that is a decimal number as the reader takes
// it (no "inf" or "nan") is checked against the key's range, also past the
// float's range, where the reader would see no number. Other text, and a
// number too close to 0 for a float, is left to the reader.
void CheckTypedReal(const SettingKey& key, const std::string& value) {
    const std::string_view text = TypedNumber(value);
    const std::size_t digit = text.starts_with('-') ? 1 : 0;
    if (digit >= text.size() || !((text[digit] >= '0' && text[digit] <= '9') || text[digit] == '.'))
        return;
    const char* const end = text.data() + text.size();
    float number = 0;
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    if (stop != end) return;
    if (error == std::errc::result_out_of_range) {
        const std::size_t e = text.find_first_of("eE");
        if (e != std::string_view::npos && text.substr(e + 1).starts_with('-')) return;
        number = digit == 1 ? -HUGE_VALF : HUGE_VALF;
    }
    CheckLimit(key, number, value);
}

bool TakeReal(const TaggedEntries& entries, std::string_view keyName, float& setting) {
    const SettingKey& key = *FindKey(keyName);
    const auto found = entries.find(key.key);
    if (found == entries.end() || found->second.reals.empty()) return false;
    const float value = found->second.reals.front();
    CheckLimit(key, value, ShortestReal(value));
    setting = value;
    return true;
}

// `current` with the keys the reader found applied.
RecogniserSettings TakeSettings(const TaggedEntries& entries, RecogniserSettings current) {
    // Everything is taken into a copy first, so a refused value leaves the
    // settings as they were.
    RecogniserSettings s = current;
    TakeInteger(entries, "BUF_A_LEN", s.BUF_A_LEN);
    TakeReal(entries, "SUM_TRESHOLD", s.SUM_TRESHOLD);
    TakeInteger(entries, "ZERO_CROSS_TRESHOLD", s.ZERO_CROSS_TRESHOLD);
    TakeInteger(entries, "BORDER_EXTEND", s.BORDER_EXTEND);
    TakeInteger(entries, "MIN_SPEECH_LEN", s.MIN_SPEECH_LEN);
    TakeInteger(entries, "MAX_PAUSE_LEN", s.MAX_PAUSE_LEN);
    TakeInteger(entries, "detectmean", s.detectmean);
    TakeInteger(entries, "FRAME_STEP", s.FRAME_STEP);
    TakeInteger(entries, "REAL_BORDER", s.REAL_BORDER);
    TakeReal(entries, "REJECT_TRESHOLD", s.REJECT_TRESHOLD);
    TakeInteger(entries, "BORDER_VARIATION", s.BORDER_VARIATION);
    return s;
}

}  // namespace

std::string ShortestReal(float value) {
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

std::vector<std::string> SettingsLines(const RecogniserSettings& s) {
    const auto integer = [](const char* head, std::int32_t value) {
        return std::string(head) + std::to_string(value);
    };
    return {
        integer("BUF_A_LEN#value ", s.BUF_A_LEN),
        "SUM_TRESHOLD#parameter " + FormatReal(s.SUM_TRESHOLD),
        integer("ZERO_CROSS_TRESHOLD#value ", s.ZERO_CROSS_TRESHOLD),
        integer("BORDER_EXTEND#value ", s.BORDER_EXTEND),
        integer("MIN_SPEECH_LEN#value ", s.MIN_SPEECH_LEN),
        integer("MAX_PAUSE_LEN#value ", s.MAX_PAUSE_LEN),
        integer("detectmean#value ", s.detectmean),
        integer("FRAME_STEP#value ", s.FRAME_STEP),
        integer("REAL_BORDER#value ", s.REAL_BORDER),
        "REJECT_TRESHOLD#parameter " + FormatReal(s.REJECT_TRESHOLD),
        integer("BORDER_VARIATION#value ", s.BORDER_VARIATION),
    };
}

std::string SettingsFileName(const std::string& chosen) {
    const std::size_t slash = chosen.find_last_of("/\\");
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t point = chosen.rfind('.');
    if (point == std::string::npos || point < nameStart) return chosen + ".txt";
    return chosen.substr(0, point) + ".txt";
}

void SaveSettings(const std::string& path, const RecogniserSettings& settings) {
    ReplacingFile out(path, kWriteFailed);
    for (const std::string& line : SettingsLines(settings)) {
        if (std::fputs(line.c_str(), out.File()) < 0 || std::fputs("\r\n", out.File()) < 0)
            throw Failure(kWriteFailed);
    }
    out.Commit();
}

RecogniserSettings ParseSettings(const std::vector<std::string>& lines,
                                 RecogniserSettings current) {
    TaggedEntries entries;
    ParseTaggedText(lines, entries, "", TaggedKinds::kRecogniser);
    return TakeSettings(entries, current);
}

RecogniserSettings SetSetting(const std::string& key, const std::string& value,
                              const RecogniserSettings& current) {
    // The file's own line for the key gives its kind.
    for (const std::string& line : SettingsLines(current)) {
        if (line.compare(0, key.size() + 1, key + "#") != 0) continue;
        // A line without its value would be dropped by the reader and change
        // nothing.
        std::vector<std::string> tokens;
        SplitTokens(tokens, value);
        if (tokens.empty()) throw Failure("не задано значение настройки " + key);
        const SettingKey& settingKey = *FindKey(key);
        if (settingKey.real)
            CheckTypedReal(settingKey, value);
        else
            CheckTypedInteger(settingKey, value);
        // Built from the key's own line, the entry can fail the reader only
        // by its value; the reader's text would not say whose value it is.
        TaggedEntries entries;
        try {
            ParseTaggedText({line.substr(0, line.find(' ') + 1) + value}, entries, "",
                            TaggedKinds::kRecogniser);
        } catch (const Failure&) {
            throw Failure("недопустимое значение настройки " + key + ": " + value + " (не число)");
        }
        return TakeSettings(entries, current);
    }
    throw Failure("неизвестная настройка: " + key);
}
