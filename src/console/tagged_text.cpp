/*
 * Reads #-tagged text with a token-driven state machine: ParseTaggedText splits each line into
 * blank-separated tokens and hands them one by one to a Reader, flagging the first token of each
 * line. The Reader waits idle for a "name#kind" header and switches to that kind's state. It
 * collects the following tokens into one Data value and, on the kind's terminator or its single
 * value, stores it under the prefixed key and returns to idle. ReadNumber and ReadFloat convert
 * numeric tokens, every malformed token throws Failure quoting it through QuotedToken, and Finish
 * rejects a block left open after the last line.
 */
#include "console/tagged_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <system_error>

#include "console/failure.h"

namespace {

// Integers and reals that fail both throw through here, so their messages read alike.
[[noreturn]] void FailNumber(const std::string& token) {
    throw Failure("incorrect number: " + QuotedToken(token));
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The reader's states; every kind but the ignored ones has its own.
enum class State {
    kIdle,
    kSection,
    kNumber,
    kCode,
    kSTL,
    kRole,
    kElement,
    kInjection,
    kChar,
    kString,
    kMask,
    kList,
    kName,
    kValue,
    kParameter,
};

struct KindWord {
    const char* word;
    State state;
};

// In the order in which the kinds are compared.
constexpr KindWord kKinds[] = {
    {"section", State::kSection},     {"number", State::kNumber},
    {"code", State::kCode},           {"STL", State::kSTL},
    {"role", State::kRole},           {"element", State::kElement},
    {"injection", State::kInjection}, {"char", State::kChar},
    {"string", State::kString},       {"mask", State::kMask},
    {"list", State::kList},           {"name", State::kName},
    {"value", State::kValue},         {"parameter", State::kParameter},
};

// Splits "a@b@c" into "a" and "bc": the bytes in front of the first
// separator, and all later bytes except the separator.
std::pair<std::string, std::string> SplitAt(const std::string& token, char separator) {
    // Without the separator, find gives npos, npos + 1 wraps to 0, and both parts come back as the
    // whole token; every caller tests for the separator first.
    const std::size_t at = token.find(separator);
    std::string rest;
    for (std::size_t i = at + 1; i < token.size(); ++i)
        if (token[i] != separator) rest += token[i];
    return {token.substr(0, at), rest};
}

class Reader {
  public:
    Reader(TaggedEntries& entries, const std::string& prefix, TaggedKinds kinds)
        : entries_(entries), prefix_(prefix), kinds_(kinds) {}

    // The state decides whether a token opens an entry, joins the current one or ends it; only
    // code blocks look at firstOfLine.
    void Take(const std::string& token, bool firstOfLine) {
        switch (state_) {
            case State::kIdle:
                Open(token);
                return;
            case State::kSection:
                if (token == "endsection") return Store();
                if (token.find('@') == std::string::npos)
                    throw Failure("it is wrong pair format: " + QuotedToken(token));
                {
                    // Each pair appends two integers, so ints runs first, second, first, second;
                    // SplitAt drops later '@', so "1@2@3" gives 1 and 23, and a side that reads as
                    // 0 other than "0" throws.
                    const auto [a, b] = SplitAt(token, '@');
                    const std::int32_t first = ReadNumber(a);
                    const std::int32_t second = ReadNumber(b);
                    current_.ints.push_back(first);
                    current_.ints.push_back(second);
                }
                return;
            case State::kInjection:
                if (token == "endinjection") {
                    if (awaitingFormal_)
                        throw Failure("parser error: no injection formal parameter");
                    return Store();
                }
                // The token right after the header is the formal parameter and becomes texts[0];
                // each later a@b adds a and b; "endinjection" before any formal throws.
                if (awaitingFormal_) {
                    current_.texts.push_back(token);
                    awaitingFormal_ = false;
                    return;
                }
                if (token.find('@') == std::string::npos)
                    throw Failure("it is wrong injection format: " + QuotedToken(token));
                {
                    auto [a, b] = SplitAt(token, '@');
                    current_.texts.push_back(std::move(a));
                    current_.texts.push_back(std::move(b));
                }
                return;
            case State::kMask:
                current_.texts.push_back(token);
                // The first token is the mask, and each '?' or '*' in it asks for one more token:
                // "a?b*" takes two more, three texts in all, while a mask with neither is stored
                // at once; no terminator is looked for.
                if (current_.texts.size() == 1) {
                    for (char c : token)
                        if (c == '?' || c == '*') ++maskTokensLeft_;
                    if (maskTokensLeft_ == 0) Store();
                } else if (--maskTokensLeft_ == 0) {
                    Store();
                }
                return;
            case State::kCode:
                if (token == "endcode") return Store();
                // Each source line of the block becomes its own text, and the empty test covers a
                // first token on the header's line; every token is preceded by a blank, so "a b"
                // gives " a b".
                if (firstOfLine || current_.texts.empty()) current_.texts.emplace_back();
                current_.texts.back() += ' ' + token;
                return;
            case State::kSTL:
                return Join(token, "endSTL");
            case State::kElement:
                return Join(token, "endelement");
            case State::kName:
                return Join(token, "endname");
            case State::kList:
                if (token == "endlist") return Store();
                current_.texts.push_back(token);
                return;
            // These kinds keep their one token as written, without conversion, and are stored at
            // once.
            case State::kNumber:
            case State::kChar:
            case State::kString:
                current_.texts.push_back(token);
                return Store();
            case State::kRole:
                current_.ints.push_back(ReadNumber(token));
                return Store();
            // The converted integer goes to ints and the raw token to valueToken, so "5abc" stores
            // 5 beside "5abc".
            case State::kValue:
                current_.ints.push_back(ReadNumber(token));
                current_.valueToken = token;
                return Store();
            case State::kParameter:
                current_.reals.push_back(ReadFloat(token));
                current_.valueToken = token;
                return Store();
        }
    }

    // A block still open at the end is an error; a one-value entry whose
    // value never came is dropped, as the readers always did.
    void Finish() const {
        switch (state_) {
            case State::kIdle:
            case State::kNumber:
            case State::kChar:
            case State::kString:
            case State::kRole:
            case State::kValue:
            case State::kParameter:
                return;
            // A mask still waiting for tokens counts as an open block here and throws.
            default:
                throw Failure("parser error: unterminated definition: " +
                              QuotedToken(name_ + "#" + kind_));
        }
    }

  private:
    void Open(const std::string& token) {
        if (token.find('#') == std::string::npos)
            throw Failure("data out of param definition: " + QuotedToken(token));
        // Reset before the kind is looked up, so an unknown kind's header carries nothing into the
        // next entry.
        current_ = Data{};
        auto [name, kind] = SplitAt(token, '#');
        name_ = std::move(name);
        kind_ = std::move(kind);
        awaitingFormal_ = false;
        maskTokensLeft_ = 0;
        for (const KindWord& entry : kKinds) {
            if (kind_ != entry.word) continue;
            // A console reader treats `parameter` like any unknown kind: the loop stops and the
            // state stays idle.
            if (entry.state == State::kParameter && kinds_ != TaggedKinds::kRecogniser) break;
            state_ = entry.state;
            awaitingFormal_ = state_ == State::kInjection;
            return;
        }
        // A kind the reader does not know stores nothing; the next token
        // must be a header again.
    }

    // Blocks whose tokens make one text, each token after one blank.
    void Join(const std::string& token, const char* terminator) {
        if (token == terminator) return Store();
        if (current_.texts.empty()) current_.texts.emplace_back();
        current_.texts.back() += ' ' + token;
    }

    void Store() {
        // Assignment replaces an earlier entry of the same key whole; prefix "a" and name "b" give
        // the key "a.b".
        entries_[prefix_.empty() ? name_ : prefix_ + "." + name_] = std::move(current_);
        current_ = Data{};
        state_ = State::kIdle;
    }

    TaggedEntries& entries_;
    const std::string& prefix_;
    TaggedKinds kinds_;
    State state_ = State::kIdle;
    std::string name_;
    std::string kind_;
    Data current_;
    bool awaitingFormal_ = false;
    int maskTokensLeft_ = 0;
};

}  // namespace

std::string QuotedToken(const std::string& token) {
    constexpr std::size_t kLongest = 200;
    if (token.size() <= kLongest) return token;
    return token.substr(0, kLongest) + "...";
}

void SplitTokens(std::vector<std::string>& tokens, std::string_view line) {
    // Each run between blanks is copied at once: a file may hold a line of
    // millions of bytes.
    for (std::size_t at = line.find_first_not_of(' '); at != std::string_view::npos;
         at = line.find_first_not_of(' ', at)) {
        // After the last blank, find gives npos and min turns it into the line's end; only the
        // blank separates, so tabs stay inside tokens.
        const std::size_t end = std::min(line.find(' ', at), line.size());
        std::string token(line.substr(at, end - at));
        std::erase_if(token, [](char c) { return c == '\r' || c == '\n'; });
        if (!token.empty()) tokens.push_back(std::move(token));
        at = end;
    }
}

std::int32_t ReadNumber(const std::string& token) {
    // Handled first because 0 is also the result that marks a failed read below; "00", "-0" and "
    // 0" all fail.
    if (token == "0") return 0;
    std::size_t i = 0;
    while (i < token.size() && (token[i] == ' ' || (token[i] >= '\t' && token[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
    std::int64_t value = 0;
    for (; i < token.size() && IsDigit(token[i]); ++i) {
        value = value * 10 + (token[i] - '0');
        // Stops once the magnitude passes 2147483648, that of the most negative int32, long before
        // int64 could overflow.
        if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) FailNumber(token);
    }
    if (negative) value = -value;
    // "-2147483648" passes, "2147483648" exceeds the maximum and fails, and a token without
    // digits, such as "abc" or "+", stays 0 and fails.
    if (value == 0 || value > std::numeric_limits<std::int32_t>::max()) FailNumber(token);
    return static_cast<std::int32_t>(value);
}

float ReadFloat(const std::string& token) {
    std::size_t start = 0;
    // from_chars takes a minus sign but no plus sign, and it would also read
    // "inf" and "nan", which are no decimal numbers.
    if (!token.empty() && token[0] == '+') start = 1;
    // digit indexes the byte after an optional '+' and an optional '-'; it must be a digit or a
    // point, which keeps out "inf" and "nan", and "+-5" is refused next.
    const std::size_t digit = start + (start < token.size() && token[start] == '-' ? 1 : 0);
    if (digit >= token.size() || !(IsDigit(token[digit]) || token[digit] == '.')) FailNumber(token);
    if (start == 1 && token[digit - 1] == '-') FailNumber(token);
    float value = 0.0f;
    const char* end = token.data() + token.size();
    const auto [stop, error] =
        std::from_chars(token.data() + start, end, value, std::chars_format::general);
    // The whole token must be consumed and the result finite: "1.5x" stops early and fails, while
    // "+1.5e3" gives 1500.
    if (error != std::errc() || stop != end || !std::isfinite(value)) FailNumber(token);
    return value;
}

std::string FormatReal(float value) {
    char text[64];
    const auto [end, error] =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    // A failed conversion gives "0.000000"; otherwise 1.5f becomes "1.500000".
    if (error != std::errc()) return "0.000000";
    return std::string(text, end);
}

void ParseTaggedText(const std::vector<std::string>& lines, TaggedEntries& entries,
                     const std::string& prefix, TaggedKinds kinds) {
    Reader reader(entries, prefix, kinds);
    std::vector<std::string> tokens;
    for (const std::string& line : lines) {
        tokens.clear();
        SplitTokens(tokens, line);
        // Only the first token of each line has firstOfLine set; the tokens vector is cleared per
        // line and reused.
        for (std::size_t i = 0; i < tokens.size(); ++i) reader.Take(tokens[i], i == 0);
    }
    reader.Finish();
}
