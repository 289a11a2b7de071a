#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../speech/temp_dir.h"
#include "console/tagged_text.h"
#include "metacode_session.h"
#include "platform/cp1251.h"

namespace {

std::string CommandOutput(const std::string& command) {
    std::string text;
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            text.append(buffer, got);
        pclose(pipe);
    }
    return text;
}

std::string FileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The generated blocks are compiled into small programs that check them
// against brute force, with char signed and unsigned.
class GeneratedCodeTest : public MetaCodeSession {
  protected:
    // The result of the last generation.
    const std::vector<std::string>& Result() { return task(generated).resultLines; }
    std::string Block(const std::string& header) {
        std::string text;
        for (const std::string& line : MetaCodeSession::Block(Result(), header)) text += line + "\n";
        return text;
    }
    std::string Entry(const std::string& key) {
        TaggedEntries entries;
        ParseTaggedText(Result(), entries, "");
        return entries.at(key).texts.at(0);
    }

    // Compiles the program (code page 1251, written as the UTF-8 that a
    // source file holds) with and without -funsigned-char, and returns what
    // each run printed.
    std::vector<std::string> CompileAndRun(const std::string& program) {
        {
            std::ofstream source(dir / "main.cpp", std::ios::binary);
            source << Cp1251ToUtf8(program);
        }
        std::vector<std::string> outputs;
        for (const char* flags : {"", "-funsigned-char"}) {
            const std::string compile = "g++ -std=c++20 -Wall -Werror " + std::string(flags) +
                                        " -o " + dir / "main" + " " + dir / "main.cpp" + " 2>" +
                                        dir / "errors.txt";
            if (std::system(compile.c_str()) != 0) {
                ADD_FAILURE() << "g++ " << flags << " failed:\n"
                              << FileText(dir / "errors.txt") << "\n"
                              << Cp1251ToUtf8(program);
                outputs.push_back("");
                continue;
            }
            outputs.push_back(CommandOutput(dir / "main"));
        }
        return outputs;
    }
    TempDir dir;
};

const char* kHead =
    "#include <cstdio>\n#include <cstdlib>\n#include <set>\n#include <string>\n"
    "#include <utility>\n#include <vector>\nusing namespace std;\n";

TEST_F(GeneratedCodeTest, TheRangeTestAgreesWithTheRangesFromMinus300To300) {
    Generate("SNW1IsIn", {"diap#section", "-250@-100", "-5@5", "65@90", "97@122", "300@300",
                          "endsection", "number#number c"});
    const std::string program = std::string(kHead) +
        "bool InRanges(int c){ return " + Entry("code") + "; }\n"
        "int main(){\n"
        "  const int ranges[][2] = {{-250,-100},{-5,5},{65,90},{97,122},{300,300}};\n"
        "  int hits = 0;\n"
        "  for (int c = -300; c <= 300; ++c) {\n"
        "    bool want = false;\n"
        "    for (const auto& r : ranges) want = want || (c >= r[0] && c <= r[1]);\n"
        "    if (InRanges(c) != want) { printf(\"wrong at %d\\n\", c); return 1; }\n"
        "    hits += want;\n"
        "  }\n"
        "  printf(\"%d\\n\", hits);\n"
        "}\n";
    EXPECT_EQ(CompileAndRun(program), (std::vector<std::string>{"215\n", "215\n"}));
}

// The upper case of every byte of code page 1251 as Python's codec gives it
// (a byte that has none, or none in the code page, stays).
std::vector<int> PythonUpperCase() {
    const std::string script =
        "python3 -c \"\nout=[]\nfor b in range(256):\n"
        "    try:\n        u=bytes([b]).decode('cp1251').upper().encode('cp1251')\n"
        "        out.append(u[0] if len(u)==1 else b)\n"
        "    except Exception:\n        out.append(b)\nprint(' '.join(map(str,out)))\n\"";
    std::istringstream text(CommandOutput(script));
    std::vector<int> upper;
    for (int value; text >> value;) upper.push_back(value);
    return upper;
}

TEST_F(GeneratedCodeTest, TheCaseConversionAgreesWithPythonsCodecOnEveryByte) {
    const std::vector<int> upper = PythonUpperCase();
    ASSERT_EQ(upper.size(), 256u);
    ASSERT_EQ(upper[0xe0], 0xc0);
    // One range per run of bytes that move by the same amount.
    std::vector<std::string> task{"diap#section"};
    std::vector<std::string> trans{"trans#injection", "x"};
    for (int first = 0; first < 256;) {
        const int shift = upper[first] - first;
        int last = first;
        while (last + 1 < 256 && upper[last + 1] - (last + 1) == shift) ++last;
        task.push_back(std::to_string(first) + "@" + std::to_string(last));
        trans.push_back(shift == 0 ? "x@x" : "x@x" + std::string(shift > 0 ? "+" : "") + std::to_string(shift));
        first = last + 1;
    }
    task.push_back("endsection");
    trans.push_back("endinjection");
    task.insert(task.end(), trans.begin(), trans.end());
    task.insert(task.end(), {"symbol#string c", "state#role 1"});
    Generate("SW1ConvertRegister", task);

    std::string expected;
    for (int value : upper) expected += std::to_string(value) + " ";
    const std::string program = std::string(kHead) + Block("function#code ") +
        "int main(){\n"
        "  for (int b = 0; b < 256; ++b) {\n"
        "    char c = static_cast<char>(b);\n"
        "    " + Entry("transform") + "\n"
        "    printf(\"%d \", static_cast<unsigned char>(c));\n"
        "  }\n"
        "}\n";
    EXPECT_EQ(CompileAndRun(program), (std::vector<std::string>{expected, expected}));
}

// Every match (its start and end) against the C library's regular
// expressions at every start, over 10,000 random strings of a small alphabet
// (a program using std::regex takes g++ seconds to compile, twice).
TEST_F(GeneratedCodeTest, TheDetectorFindsWhatARegularExpressionFinds) {
    // A star's set and the set of the element after it are disjoint, so
    // that a regular expression describes the match.
    const std::vector<std::pair<std::string, std::string>> masks = {
        {"detect_mask#mask a*? l d l_msk#section 98@100 endsection", "a[b-d]*[0-9]"},
        {"detect_mask#mask ?*b d l l_msk#section 99@100 endsection", "[0-9][c-d]*b"},
        {"detect_mask#mask ?*?a d l d l_msk#section 97@98 endsection", "[0-9][a-b]*[0-9]a"},
        {"detect_mask#mask ab", "ab"},
    };
    // One detector function per mask, all checked by one program.
    std::string detectors;
    std::string checks;
    for (std::size_t i = 0; i < masks.size(); ++i) {
        Generate("SSW1Detector", {masks[i].first, "d_msk#section 48@57 endsection",
                                  "word#string s", "state#role 0", "index#number k"});
        const std::string n = std::to_string(i);
        detectors += "vector<pair<int,int> > Detect" + n + "(const string& s){\n"
            "  vector<pair<int,int> > found;\n" + Block("data#code ") +
            "  for (int k = 0; k < static_cast<int>(s.size()); ++k) {\n" + Block("if#code ") +
            "  found.push_back(make_pair(" + Entry("start") + ", k));\n" +
            Block("postfix#code ") + "  }\n  return found;\n}\n";
        checks += "    static const Regex mask" + n + "(\"^" + masks[i].second + "\");\n"
                  "    matches += Check(s, mask" + n + ", Detect" + n + "(s));\n";
    }
    const std::string program = std::string(kHead) + "#include <regex.h>\n" + detectors +
        "struct Regex {\n"
        "  regex_t compiled;\n"
        "  explicit Regex(const char* mask){\n"
        "    if (regcomp(&compiled, mask, REG_EXTENDED) != 0) exit(2);\n"
        "  }\n"
        "};\n"
        "// Every match at every start, as the regular expression, anchored there,\n"
        "// finds it.\n"
        "int Check(const string& s, const Regex& mask, const vector<pair<int,int> >& got){\n"
        "  set<pair<int,int> > want;\n"
        "  for (int i = 0; i < static_cast<int>(s.size()); ++i) {\n"
        "    regmatch_t m;\n"
        "    if (regexec(&mask.compiled, s.c_str() + i, 1, &m, 0) == 0)\n"
        "      want.insert(make_pair(i, i + static_cast<int>(m.rm_eo) - 1));\n"
        "  }\n"
        "  if (set<pair<int,int> >(got.begin(), got.end()) != want || got.size() != want.size())"
        " { printf(\"wrong at %s\\n\", s.c_str()); exit(1); }\n"
        "  return static_cast<int>(got.size());\n"
        "}\n"
        "int main(){\n"
        "  unsigned state = 12345;\n"
        "  int matches = 0;\n"
        "  for (int n = 0; n < 10000; ++n) {\n"
        "    string s;\n"
        "    for (int i = 0; i < 12; ++i) { state = state * 1103515245u + 12345u;"
        " s += \"abcd01\"[(state >> 16) % 6]; }\n" + checks +
        "  }\n"
        "  printf(\"%s\\n\", matches > 4000 ? \"ok\" : \"too few matches\");\n"
        "}\n";
    EXPECT_EQ(CompileAndRun(program), (std::vector<std::string>{"ok\n", "ok\n"}));
}

TEST_F(GeneratedCodeTest, TheTreeParserParsesNestedEntities) {
    Generate("SSW4TreeParser",
             {"entity#list", "a", "b", "endlist", "b_incorrect#list", "-1", "endlist",
              "a_start#list", "(", "endlist", "a_end#list", ")", "endlist", "b_start#list", "[",
              "endlist", "b_end#list", "]", "endlist", "word#string s", "state#role 0",
              "index#number k"});
    const std::string tree = Entry("tree");
    const std::string program = std::string(kHead) +
        "int main(){\n"
        "  const string s = \"x(ab[c]d)e(f)[g]\";\n" + Block("data#code ") +
        "  for (int k = 0; k < static_cast<int>(s.size()); ++k) {\n" + Block("cycle#code ") +
        "  }\n" + Block("acycle#code ") +
        "  for (const auto& node : " + tree + ") {\n"
        "    printf(\"%d:\", node.ID);\n"
        "    for (int c : node.contain) printf(\"%d,\", c);\n"
        "    for (const auto& part : node.consistency) printf(\";%d-%d\", part.first, part.second);\n"
        "    printf(\"|\");\n"
        "  }\n"
        "}\n";
    const std::string expected = "0:1,;1-3;7-8|1:;4-6|0:;10-12|";
    EXPECT_EQ(CompileAndRun(program), (std::vector<std::string>{expected, expected}));
}

}  // namespace
