#include "recogniser/settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <string_view>
#include <type_traits>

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

// `value` is the value as the user gave it, typed or in a file.
[[noreturn]] void Refuse(const SettingKey& key, const std::string& value, const std::string& why) {
    throw Failure(std::string("недопустимое значение настройки ") + key.key + ": " + value + " (" +
                  why + ")");
}

// Values past the width of the setting name both ends of the range.
void CheckLimit(const SettingKey& key, double value, const std::string& shown) {
    if (value >= key.least && value <= key.most) return;
    const bool unbounded = key.most == (key.real ? kRealMost : kIntegerMost);
    Refuse(key, shown,
           "допустимо " + (unbounded && value < key.least
                               ? "не меньше " + LimitText(key, key.least)
                               : "от " + LimitText(key, key.least) + " до " +
                                     LimitText(key, key.most)));
}

// A value without the blanks around it and without a plus sign before its
// first digit.
std::string_view TypedNumber(const std::string& value) {
    std::string_view text = value;
    text.remove_prefix(std::min(text.find_first_not_of(" \t"), text.size()));
    text.remove_suffix(text.size() - (text.find_last_not_of(" \t") + 1));
    if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
    return text;
}

// Whether the text is a decimal number (a sign, digits with an optional
// point and fraction, an optional exponent), of whatever size: "inf" and
// "nan" are none.
bool IsDecimal(std::string_view text) {
    const std::size_t digit = text.starts_with('-') ? 1 : 0;
    if (digit >= text.size() || !((text[digit] >= '0' && text[digit] <= '9') || text[digit] == '.'))
        return false;
    double number = 0;
    return std::from_chars(text.data(), text.data() + text.size(), number).ptr ==
           text.data() + text.size();
}

// A value of an integer key, typed or in a file: a whole decimal number in
// the key's range.
std::int32_t ReadInteger(const SettingKey& key, const std::string& value) {
    const std::string_view text = TypedNumber(value);
    const char* const end = text.data() + text.size();
    std::int64_t number = 0;
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    if (text.empty() || stop != end)
        Refuse(key, value, IsDecimal(text) ? "не целое число" : "не число");
    if (error == std::errc::result_out_of_range)
        number = text[0] == '-' ? std::numeric_limits<std::int64_t>::min()
                                : std::numeric_limits<std::int64_t>::max();
    CheckLimit(key, static_cast<double>(number), value);
    return static_cast<std::int32_t>(number);
}

// Whether the text is a decimal number past the float's range, where
// ReadFloat sees no number.
bool PastFloatRange(std::string_view text) {
    float number = 0;
    const std::size_t e = text.find_first_of("eE");
    return IsDecimal(text) &&
           std::from_chars(text.data(), text.data() + text.size(), number).ec ==
               std::errc::result_out_of_range &&
           (e == std::string_view::npos || !text.substr(e + 1).starts_with('-'));
}

// A value of a real key, typed or in a file: a decimal number as ReadFloat
// takes it, in the key's range. A number past the float's range is refused
// for the key's range; one too close to 0 for a float is no number.
float ReadReal(const SettingKey& key, const std::string& value) {
    const std::string_view text = TypedNumber(value);
    float number = 0;
    try {
        number = ReadFloat(std::string(text));
    } catch (const Failure&) {
        if (PastFloatRange(text))
            CheckLimit(key, text.starts_with('-') ? -HUGE_VALF : HUGE_VALF, value);
        Refuse(key, value, "не число");
    }
    CheckLimit(key, number, value);
    return number;
}

// Setting values by key, as a settings text or a typed option gives them.
using SettingValues = std::map<std::string, std::string, std::less<>>;

// The value texts of the keys that a settings text holds. A key whose entry
// is of another kind than its setting's (an integer setting written as
// `parameter`, a real one as `value`, or any other kind) is refused: taking
// what such an entry happens to hold would change a setting the user did not
// write.
SettingValues ValuesOf(const TaggedEntries& entries) {
    SettingValues values;
    for (const SettingKey& key : kSettingKeys) {
        const auto found = entries.find(key.key);
        if (found == entries.end()) continue;
        const Data& data = found->second;
        if (data.valueToken.empty() || (key.real ? data.reals.empty() : data.ints.empty()))
            throw Failure(std::string("неверный вид настройки ") + key.key + ": нужно " + key.key +
                          (key.real ? "#parameter" : "#value"));
        values[key.key] = data.valueToken;
    }
    return values;
}

// The setting of the key read from its value text, when there is one (a
// missing key keeps its setting).
template <class Setting>
void Take(const SettingValues& values, std::string_view keyName, Setting& setting) {
    const SettingKey& key = *FindKey(keyName);
    const auto found = values.find(keyName);
    if (found == values.end()) return;
    if constexpr (std::is_floating_point_v<Setting>)
        setting = ReadReal(key, found->second);
    else
        setting = static_cast<Setting>(ReadInteger(key, found->second));
}

// `current` with the given values applied.
RecogniserSettings TakeSettings(const SettingValues& values, RecogniserSettings current) {
    // Everything is taken into a copy first, so a refused value leaves the
    // settings as they were.
    RecogniserSettings s = current;
    Take(values, "BUF_A_LEN", s.BUF_A_LEN);
    Take(values, "SUM_TRESHOLD", s.SUM_TRESHOLD);
    Take(values, "ZERO_CROSS_TRESHOLD", s.ZERO_CROSS_TRESHOLD);
    Take(values, "BORDER_EXTEND", s.BORDER_EXTEND);
    Take(values, "MIN_SPEECH_LEN", s.MIN_SPEECH_LEN);
    Take(values, "MAX_PAUSE_LEN", s.MAX_PAUSE_LEN);
    Take(values, "detectmean", s.detectmean);
    Take(values, "FRAME_STEP", s.FRAME_STEP);
    Take(values, "REAL_BORDER", s.REAL_BORDER);
    Take(values, "REJECT_TRESHOLD", s.REJECT_TRESHOLD);
    Take(values, "BORDER_VARIATION", s.BORDER_VARIATION);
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
    // The commit finds a write that failed and says why.
    for (const std::string& line : SettingsLines(settings)) {
        std::fputs(line.c_str(), out.File());
        std::fputs("\r\n", out.File());
    }
    out.Commit();
}

RecogniserSettings ParseSettings(const std::vector<std::string>& lines,
                                 RecogniserSettings current) {
    TaggedEntries entries;
    ParseTaggedText(lines, entries, "", TaggedKinds::kRecogniser);
    // The reader has taken each value as its kind reads it; on top of that a
    // value must be wholly a number in its key's range.
    return TakeSettings(ValuesOf(entries), current);
}

RecogniserSettings SetSetting(const std::string& key, const std::string& value,
                              const RecogniserSettings& current) {
    if (FindKey(key) == nullptr) throw Failure("неизвестная настройка: " + key);
    // A line without its value would be dropped by the file's reader and
    // change nothing.
    std::vector<std::string> tokens;
    SplitTokens(tokens, value);
    if (tokens.empty()) throw Failure("не задано значение настройки " + key);
    return TakeSettings({{key, value}}, current);
}
