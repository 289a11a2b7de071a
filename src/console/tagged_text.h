#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// The #-tagged text: the line-oriented format of metacode tasks and results,
// speech attach files, and the recogniser's settings and speaker files.
// An entry is a header token "name#kind" followed by the tokens its kind
// takes; a reader fills a map from key to Data. Every error is thrown as a
// Failure with the format's message text.

// The value of one entry of a #-tagged text: the integers, the texts and the
// real numbers that the entry's kind collects, each in token order. Only the
// recogniser's kind `parameter` fills `reals`.
struct Data {
    std::vector<std::int32_t> ints;
    std::vector<std::string> texts;
    std::vector<float> reals;
    // The token of a `value` or `parameter` entry as written: the recogniser's
    // settings take only a value that is wholly a number, where the reader
    // reads an integer as atol does ("5abc" gives 5).
    std::string valueToken;
};

// Entries of a #-tagged text by key, in byte order of the keys.
using TaggedEntries = std::map<std::string, Data>;

// Which kinds a reader knows. The recogniser's files add `parameter`, an
// entry of one real number; to the console program that kind is unknown.
enum class TaggedKinds { kConsole, kRecogniser };

// A token as an error text quotes it: its first 200 characters and "..."
// when it is longer, so that a file of one huge token gives a short text.
std::string QuotedToken(const std::string& token);

// Appends the tokens of `line` to `tokens`: runs of bytes other than the
// blank. Carriage returns and line feeds are dropped wherever they stand.
void SplitTokens(std::vector<std::string>& tokens, std::string_view line);

// "0" is 0; any other token is read as a decimal integer the way atol reads
// it (leading white space, a sign, the digits up to the first other byte),
// and a result of 0 fails with "incorrect number: " and the token. A value
// outside the 32-bit range fails the same way.
std::int32_t ReadNumber(const std::string& token);

// A decimal real with a point as the separator whatever the locale: a sign,
// digits with an optional fraction, an optional exponent, and nothing else.
// Anything else fails with "incorrect number: " and the token.
float ReadFloat(const std::string& token);

// A real as the settings writers store it: fixed notation, six decimals, a
// point as the separator whatever the locale.
std::string FormatReal(float value);

// Reads the entries of `lines` into `entries` under the key prefix + "." +
// name (the bare name with an empty prefix), replacing an entry of the same
// key as a whole. Entries stored before an error stay in the map. An entry
// still open when the lines end fails with "parser error: unterminated
// definition: " and its header.
void ParseTaggedText(const std::vector<std::string>& lines, TaggedEntries& entries,
                     const std::string& prefix, TaggedKinds kinds = TaggedKinds::kConsole);
