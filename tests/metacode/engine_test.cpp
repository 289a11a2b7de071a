#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "metacode/generators.h"
#include "metacode/meta_code_generator.h"
#include "support/failure_of.h"

namespace {

TEST(UniqueNames, ARepeatedNameGetsTheSetsCounterWhichThenGrows) {
    MetaCodeGenerator engine;
    std::vector<std::string> made;
    for (const char* name : {"it", "it", "i", "i", "it"})
        made.push_back(engine.MakeUniqueVariableName(name));
    EXPECT_EQ(made, (std::vector<std::string>{"it", "it0", "i", "i1", "it2"}));
    // Each kind of name has its own set and counter.
    EXPECT_EQ(engine.MakeUniqueFunctionName("f"), "f");
    EXPECT_EQ(engine.MakeUniqueFunctionName("f"), "f0");
    EXPECT_EQ(engine.MakeUniqueTypeName("it"), "it");
}

TEST(ReplaceAll, ReplacesOccurrencesLeftToRightWithoutOverlap) {
    const struct {
        std::string text, pattern, replacement, expected;
    } cases[] = {
        {"aab", "ab", "X", "aX"},      {"ssym", "sym", "c", "sc"}, {"sy", "sym", "c", "sy"},
        {"x+x*x", "x", "c", "c+c*c"}, {"aaa", "a", "aa", "aaaaaa"}, {"abc", "", "X", "abc"},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        replaceAll(text, c.pattern, c.replacement);
        EXPECT_EQ(text, c.expected) << c.text << " " << c.pattern;
    }
}

TEST(GenerationTime, IsDayMonthYearAndTime) {
    const std::string time = generationTime();
    ASSERT_EQ(time.size(), 19u) << time;
    EXPECT_EQ(time[2], '.');
    EXPECT_EQ(time[5], '.');
    EXPECT_EQ(time[10], ' ');
    EXPECT_EQ(time[13], ':');
    EXPECT_EQ(time[16], ':');
}

TEST(ParseContainerDecl, SplitsTheDeclarationAsTheScanTakesIt) {
    const ContainerDecl nested = parseContainerDecl(" vector<pair<int,int> > v;");
    EXPECT_EQ(nested.container, "vector");
    EXPECT_EQ(nested.first, " pairint,int  ");
    EXPECT_EQ(nested.second, "");
    EXPECT_EQ(nested.variable, "v");
    const ContainerDecl map = parseContainerDecl("map<string,int>m; ignored");
    EXPECT_EQ(map.first, "string");
    EXPECT_EQ(map.second, "int");
    EXPECT_EQ(map.variable, "m");
    EXPECT_EQ(parseContainerDecl(" vector<int>;").variable, "");
    EXPECT_EQ(FailureText([] { parseContainerDecl(" vector<int v;"); }),
              "incorrext STL container completion in  vector<int v;");
}

}  // namespace
