/*
 * Tests ParseTaggedText, which reads "name#kind" headers and the tokens after them into a
 * key-ordered TaggedEntries map, with an optional key prefix. It also tests the helpers
 * ReadNumber, ReadFloat, SplitTokens and FormatReal. Table-driven cases parse each set of lines
 * into a fresh map and compare the whole map through ExpectEntries. Error cases check the Failure
 * message and that entries stored before the throw remain. The recogniser kind set adds
 * `parameter`, whose reals are read under a comma-decimal locale to show the point is always used.
 */
#include "console/tagged_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "console/failure.h"
#include "support/failure_of.h"
#include "support/text.h"

namespace {

using Lines = std::vector<std::string>;
using Ints = std::vector<std::int32_t>;
using Texts = std::vector<std::string>;

// One expected map entry. There is no reals field because ExpectEntries requires reals to be empty
// for every entry it checks.
struct Expected {
    std::string key;
    Ints ints;
    Texts texts;
};

struct ParseCase {
    const char* what;
    Lines lines;
    std::string prefix;
    std::vector<Expected> entries;  // the whole map afterwards, in key order
};

// Walks the map and the expected list in step, so the expected entries must be listed in the map's
// key order. The size is asserted first so that the iterator cannot run past the end.
void ExpectEntries(const TaggedEntries& entries, const std::vector<Expected>& expected) {
    ASSERT_EQ(entries.size(), expected.size());
    auto entry = entries.begin();
    for (const Expected& e : expected) {
        EXPECT_EQ(entry->first, e.key);
        EXPECT_EQ(entry->second.ints, e.ints) << e.key;
        EXPECT_EQ(AsUtf8(entry->second.texts), AsUtf8(e.texts)) << e.key;
        EXPECT_TRUE(entry->second.reals.empty()) << e.key;
        ++entry;
    }
}

// Prefixed keys are joined with a dot, even for an empty name ("t."). An unknown kind makes no
// entry and the next header is read. "1@2@3" yields the pair 1 and 23. Name, STL and element
// blocks join their tokens, each preceded by one space, so runs of spaces collapse. Code keeps
// each non-blank line as one text and drops blank ones. Mask and injection take every following
// token up to the next header. A later header with the same key replaces the whole earlier entry.
TEST(TaggedText, EntryKindsAndKeys) {
    const ParseCase cases[] = {
        {"nothing", {}, "", {}},
        {"blank lines", {"", "   ", "\r"}, "", {}},
        {"section and number",
         {"diap#section", "65@90", "97@122", "endsection", "number#number c"},
         "",
         {{"diap", {65, 90, 97, 122}, {}}, {"number", {}, {"c"}}}},
        {"prefix",
         {"diap#section 1@2 endsection number#number c"},
         "t",
         {{"t.diap", {1, 2}, {}}, {"t.number", {}, {"c"}}}},
        {"empty name", {"#number 5"}, "", {{"", {}, {"5"}}}},
        {"empty name with prefix", {"#number 5"}, "t", {{"t.", {}, {"5"}}}},
        {"header parts", {"a#nu#mber 1"}, "", {{"a", {}, {"1"}}}},
        {"two entries on one line",
         {"x#number 5 y#number 6"},
         "",
         {{"x", {}, {"5"}}, {"y", {}, {"6"}}}},
        {"unknown kind", {"x#unknown y#char z"}, "", {{"y", {}, {"z"}}}},
        {"pair halves", {"s#section 1@2@3 0@0 endsection"}, "", {{"s", {1, 23, 0, 0}, {}}}},
        {"role and value", {"r#role 7x v#value -5"}, "", {{"r", {7}, {}}, {"v", {-5}, {}}}},
        {"one-token kinds take anything",
         {"a#char endchar b#string c#number d#role 12"},
         "",
         {{"a", {}, {"endchar"}}, {"b", {}, {"c#number"}}, {"d", {12}, {}}}},
        {"name", {"x#name Иван   Петров endname"}, "", {{"x", {}, {" Иван Петров"}}}},
        {"empty name block", {"x#name endname"}, "", {{"x", {}, {}}}},
        {"STL and element",
         {"a#STL std::vector <int> endSTL", "b#element x", "y endelement"},
         "",
         {{"a", {}, {" std::vector <int>"}}, {"b", {}, {" x y"}}}},
        {"code by lines",
         {"c#code", "  int a = 0;", "   ", "a++;", "endcode"},
         "",
         {{"c", {}, {" int a = 0;", " a++;"}}}},
        {"code opened mid-line", {"c#code x y", "z endcode"}, "", {{"c", {}, {" x y", " z"}}}},
        {"list", {"w#list", "да нет", "endlist"}, "", {{"w", {}, {"да", "нет"}}}},
        {"mask",
         {"m#mask a?b* P Q n#mask abc"},
         "",
         {{"m", {}, {"a?b*", "P", "Q"}}, {"n", {}, {"abc"}}}},
        {"mask takes terminators", {"m#mask ? endmask"}, "", {{"m", {}, {"?", "endmask"}}}},
        {"injection",
         {"t#injection c c@c-32 a@b@c endinjection"},
         "",
         {{"t", {}, {"c", "c", "c-32", "a", "bc"}}}},
        {"later key replaces", {"k#number 1 k#role 2"}, "", {{"k", {2}, {}}}},
        {"carriage returns", {"a#list\r", "x\r", "endlist\r"}, "", {{"a", {}, {"x"}}}},
        {"tab belongs to a token", {"a#number x\ty"}, "", {{"a", {}, {"x\ty"}}}},
        {"parameter unknown to the console reader",
         {"p#parameter q#number 1"},
         "",
         {{"q", {}, {"1"}}}},
    };
    // Each case gets a fresh map so that entries from one case never reach the next.
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.what);
        TaggedEntries entries;
        ParseTaggedText(c.lines, entries, c.prefix);
        ExpectEntries(entries, c.entries);
    }
}

TEST(TaggedText, ErrorsKeepEarlierEntries) {
    struct ErrorCase {
        Lines lines;
        std::string message;
        std::vector<Expected> kept;
    };
    // Each kept list holds the entries stored before the throw. For example, "x#number 5 6" stores
    // x with 5 and then fails on the extra 6. A block header with no terminator fails only at the
    // end of the lines and quotes the header.
    const ErrorCase cases[] = {
        {{"a#number 1", "x#number 5 6"},
         "data out of param definition: 6",
         {{"a", {}, {"1"}}, {"x", {}, {"5"}}}},
        {{"x#unknown 5"}, "data out of param definition: 5", {}},
        {{"s#section 1-2 endsection"}, "it is wrong pair format: 1-2", {}},
        {{"s#section a@2 endsection"}, "incorrect number: a", {}},
        {{"s#section 2@00 endsection"}, "incorrect number: 00", {}},
        {{"r#role 00"}, "incorrect number: 00", {}},
        {{"v#value abc"}, "incorrect number: abc", {}},
        {{"t#injection endinjection"}, "parser error: no injection formal parameter", {}},
        {{"t#injection c c-32 endinjection"}, "it is wrong injection format: c-32", {}},
        {{"a#number 1", "c#code int a;"},
         "parser error: unterminated definition: c#code",
         {{"a", {}, {"1"}}}},
        {{"m#mask a?"}, "parser error: unterminated definition: m#mask", {}},
        {{"l#list a b"}, "parser error: unterminated definition: l#list", {}},
        // A quoted token is cut at 200 characters; one of exactly 200 is whole.
        {{"a#number 1", std::string(50'000, 'x')},
         "data out of param definition: " + std::string(200, 'x') + "...",
         {{"a", {}, {"1"}}}},
        {{"s#section " + std::string(200, '7') + " endsection"},
         "it is wrong pair format: " + std::string(200, '7'),
         {}},
        {{"v#value " + std::string(201, '7')},
         "incorrect number: " + std::string(200, '7') + "...",
         {}},
        {{std::string(300, 'n') + "#code"},
         "parser error: unterminated definition: " + std::string(200, 'n') + "...",
         {}},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.message);
        TaggedEntries entries;
        // ADD_FAILURE rather than FAIL lets the case go on, so the kept entries are still checked
        // when no failure is thrown.
        try {
            ParseTaggedText(c.lines, entries, "");
            ADD_FAILURE() << "no failure";
        } catch (const Failure& failure) {
            EXPECT_EQ(AsUtf8(failure.what()), AsUtf8(c.message));
        }
        ExpectEntries(entries, c.kept);
    }
}

// Parsing touches only the keys it reads. "k" is rebuilt, so its old ints and reals are gone,
// while "old" stays as it was.
TEST(TaggedText, EntriesOfOtherKeysStay) {
    TaggedEntries entries;
    entries["old"] = Data{{1}, {"x"}, {}, ""};
    entries["k"] = Data{{9}, {"y"}, {2.0f}, "9"};
    ParseTaggedText({"k#number 3"}, entries, "");
    ExpectEntries(entries, {{"k", {}, {"3"}}, {"old", {1}, {"x"}}});
}

// The table encodes refusal as a value of 0 with a token other than "0". ReadNumber allows leading
// whitespace and trailing characters ("12abc" gives 12, "1.5" gives 1). It refuses a zero written
// any way other than "0", an empty token, and anything outside the int32 range.
TEST(TaggedText, NumberRule) {
    struct NumberCase {
        const char* token;
        std::int32_t value;  // 0: refused, unless the token is "0"
    };
    const NumberCase cases[] = {
        {"0", 0},
        {"00", 0},
        {"+0", 0},
        {"-0", 0},
        {"", 0},
        {"abc", 0},
        {"12abc", 12},
        {"-5", -5},
        {"+5", 5},
        {"007", 7},
        {"1.5", 1},
        {"\t3", 3},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", 0},
        {"99999999999999999999", 0},
    };
    for (const NumberCase& c : cases) {
        std::string token = c.token;
        SCOPED_TRACE(token);
        // A token is expected to be accepted when its value is non-zero or it is exactly "0".
        // Every other token must throw.
        if (c.value != 0 || token == "0") {
            EXPECT_EQ(ReadNumber(token), c.value);
        } else {
            try {
                ReadNumber(token);
                ADD_FAILURE() << "accepted";
            } catch (const Failure& failure) {
                // The message repeats the token as given, so an empty token leaves nothing after
                // the colon and space.
                EXPECT_EQ(std::string(failure.what()), "incorrect number: " + token);
            }
        }
    }
}

// Tokens are appended after the existing "kept". Only spaces separate tokens. A \r or \n is
// dropped without splitting, which turns "b\nc" into "bc", while a tab stays inside its token.
TEST(TaggedText, SplitTokensAppends) {
    std::vector<std::string> tokens{"kept"};
    SplitTokens(tokens, "  a\r  b\nc\t d  ");
    EXPECT_EQ(tokens, (std::vector<std::string>{"kept", "a", "bc\t", "d"}));
}

// The Russian locale, whose decimal mark is a comma, while the guard lives.
class RussianLocale {
  public:
    // The locale name is copied into a string because the pointer setlocale returns may be
    // overwritten by the next setlocale call.
    RussianLocale() : previous_(std::setlocale(LC_ALL, nullptr)) {}
    ~RussianLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
    // Returns false when the system lacks the locale, which makes the assertion below fail instead
    // of testing under the wrong locale.
    bool Set() const { return std::setlocale(LC_ALL, "ru_RU.UTF-8") != nullptr; }

  private:
    std::string previous_;
};

// The recogniser's reader: the same grammar and one more kind, `parameter`,
// whose real is read with a point whatever the locale; here under the
// Russian one, whose decimal mark is a comma. A `value` is read as every
// integer of the format is. Each entry holds only its own numbers, and the
// token as written; an entry stored before a refusal stays.
TEST(TaggedText, RecogniserValuesAndParameters) {
    // Each token is tried twice, once as a value and once as a parameter. An empty failure text
    // means the token is expected to be read.
    struct Case {
        const char* token;
        Ints ints;                 // of "v#value <token>"
        const char* valueFailure;  // "" when read
        std::vector<float> reals;  // of "p#parameter <token>"
        const char* parameterFailure;
    };
    // As a value, a token follows the integer rule of ReadNumber, so "00", "+0" and "-0" are
    // refused while "1.5" gives 1. As a parameter, the whole token must be a finite float written
    // with a point. A comma, trailing characters, nan, inf, overflow (1e39) and underflow (1e-50)
    // are all refused. "2147483648" is too big for an int but fine as a float.
    const Case cases[] = {
        {"0", {0}, "", {0.0f}, ""},
        {"00", {}, "incorrect number: 00", {0.0f}, ""},
        {"+0", {}, "incorrect number: +0", {0.0f}, ""},
        {"-0", {}, "incorrect number: -0", {-0.0f}, ""},
        {"x", {}, "incorrect number: x", {}, "incorrect number: x"},
        {"007", {7}, "", {7.0f}, ""},
        {"+5", {5}, "", {5.0f}, ""},
        {"-5", {-5}, "", {-5.0f}, ""},
        {"-", {}, "incorrect number: -", {}, "incorrect number: -"},
        {"+", {}, "incorrect number: +", {}, "incorrect number: +"},
        {"+-1", {}, "incorrect number: +-1", {}, "incorrect number: +-1"},
        {"1.5", {1}, "", {1.5f}, ""},
        {"-2.5e1", {-2}, "", {-25.0f}, ""},
        {"1,5", {1}, "", {}, "incorrect number: 1,5"},
        {"5abc", {5}, "", {}, "incorrect number: 5abc"},
        {"1.5x", {1}, "", {}, "incorrect number: 1.5x"},
        {".", {}, "incorrect number: .", {}, "incorrect number: ."},
        {"nan", {}, "incorrect number: nan", {}, "incorrect number: nan"},
        {"inf", {}, "incorrect number: inf", {}, "incorrect number: inf"},
        {"-2147483648", {-2147483647 - 1}, "", {-2147483648.0f}, ""},
        {"2147483648", {}, "incorrect number: 2147483648", {2147483648.0f}, ""},
        {"1e39", {1}, "", {}, "incorrect number: 1e39"},
        {"1e99", {1}, "", {}, "incorrect number: 1e99"},
        {"1e-50", {1}, "", {}, "incorrect number: 1e-50"},
    };
    {
        const RussianLocale russian;
        ASSERT_TRUE(russian.Set()) << "scripts/setup.sh makes the locale ru_RU.UTF-8";
        for (const Case& c : cases) {
            SCOPED_TRACE(c.token);
            for (const bool parameter : {false, true}) {
                const std::string line =
                    (parameter ? "p#parameter " : "v#value ") + std::string(c.token);
                TaggedEntries entries;
                // The "a#parameter 2.5" line always comes first. This shows that an earlier entry
                // survives a refusal and that 2.5 is read with a point under the comma locale.
                const std::string failure = FailureText([&] {
                    ParseTaggedText({"a#parameter 2.5", line}, entries, "",
                                    TaggedKinds::kRecogniser);
                });
                EXPECT_EQ(failure, parameter ? c.parameterFailure : c.valueFailure) << line;
                // A successful line gives two entries. A refused one leaves only "a".
                ASSERT_EQ(entries.size(), failure.empty() ? 2u : 1u) << line;
                EXPECT_EQ(entries.at("a").reals, std::vector<float>{2.5f});
                if (!failure.empty()) continue;
                const Data& read = entries.at(parameter ? "p" : "v");
                // valueToken keeps the token as written, such as "007" or "-0", not a normalised
                // form.
                EXPECT_EQ(read.valueToken, c.token) << line;
                EXPECT_EQ(read.ints, parameter ? Ints{} : c.ints) << line;
                EXPECT_EQ(read.reals, parameter ? c.reals : std::vector<float>{}) << line;
                EXPECT_TRUE(read.texts.empty()) << line;
            }
        }
    }
    // ReadFloat refuses an empty token but accepts a sign with a bare fraction and a number that
    // ends in a point.
    EXPECT_EQ(FailureText([] { ReadFloat(""); }), "incorrect number: ");
    EXPECT_EQ(ReadFloat("+.25"), 0.25f);
    EXPECT_EQ(ReadFloat("3."), 3.0f);
    // To the console `parameter` is no kind: its value is read as a header.
    TaggedEntries console;
    // Without kRecogniser the `parameter` kind is unknown, so its header is skipped and 1.5
    // becomes data outside any definition.
    EXPECT_EQ(FailureText([&] { ParseTaggedText({"p#parameter 1.5"}, console, ""); }),
              "data out of param definition: 1.5");

    // A one-value header without its value at the end of the lines is
    // dropped; the entries before it stay.
    for (const char* last : {"p#parameter", "n#number", "v#value"}) {
        TaggedEntries open;
        // A one-value header left open at the end does not throw, unlike the block kinds above,
        // which report an unterminated definition.
        EXPECT_NO_THROW(ParseTaggedText({"a#number 1", last}, open, "", TaggedKinds::kRecogniser))
            << last;
        EXPECT_EQ(open.size(), 1u) << last;
        EXPECT_EQ(open.count("a"), 1u) << last;
    }
}

// FormatReal always prints six fixed decimals. Reading "0.100000" back gives the same float as
// 0.1f, so the round trip is exact.
TEST(TaggedText, FormatRealIsFixedWithSixDecimals) {
    EXPECT_EQ(FormatReal(0.0f), "0.000000");
    EXPECT_EQ(FormatReal(-2.5f), "-2.500000");
    EXPECT_EQ(FormatReal(1234567.0f), "1234567.000000");
    EXPECT_EQ(ReadFloat(FormatReal(0.1f)), 0.1f);
}

}  // namespace
