/*
 * Drives each code generator through the console command "generate code" and checks the exact
 * lines it writes into a task's result, the sub-tasks it adds to the metacode, and the refusal
 * text for each malformed task. Tasks are built with AddTask or Generate from the MetaCodeSession
 * fixture, and the results are read back from the task list, the text window's memo and the
 * engine's stacks. Loop variables, function names and sub-tasks stay taken for the rest of a test,
 * so a second generation of the same kind gets a numbered name and the order of calls inside a
 * test matters. Refusals go through one helper that also checks that every stack was unwound.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/tagged_text.h"
#include "metacode_session.h"
#include "support/text.h"

namespace {

// Passes a whole list of expected lines through AsUtf8, the form in which lines with Cyrillic text
// are compared to what the engine prints.
std::vector<std::string> Utf8(const std::vector<std::string>& lines) { return AsUtf8(lines); }

// Printed after each command succeeds; in the nested transcripts it follows every inner command as
// well as the outer one.
const std::string kDone = "команда выполнена";
// Printed once a generation finishes, just before the final kDone of that generate command.
const std::string kEnded = "Операция промышленного программирования закончена";

// Adds a refusal helper that records what a failed generation left in its task, and a counter of
// tasks by name for checking how many sub-tasks a run created.
class GeneratorsTest : public MetaCodeSession {
  protected:
    // The failure of a generator on a new task of these lines; the engine's
    // stacks and the result-index stack are empty afterwards.
    std::string Refusal(const std::string& generator, const std::vector<std::string>& lines) {
        // The new task's index is passed to the command, so the refusal is tested on a task that
        // may sit after earlier ones in the same test.
        const std::int32_t index = AddTask(lines);
        // Seeding "old" shows whether a refusal clears the result or keeps it: SNW1IsIn keeps it,
        // while SCW1Cycle, SW1ConvertRegister and SSW1Detector leave it empty.
        task(static_cast<std::size_t>(index)).resultLines = {"old"};
        // Mode 0 and the task index form the usual "generate code NAME metacode task" line; Fail
        // returns the failure text printed for it.
        const std::string failure = Fail("generate code " + generator + " 0 " + std::to_string(index));
        EXPECT_TRUE(engine().taskScopeStack.empty());
        EXPECT_TRUE(engine().subResultStack.empty());
        EXPECT_TRUE(bench.workspace.resultIndexStack.Empty());
        // Read after the stack checks so the tests can compare what remained in the task against
        // "old" or empty.
        refusedResult = task(static_cast<std::size_t>(index)).resultLines;
        return failure;
    }
    std::size_t TasksNamed(const std::string& name) {
        // Sub-tasks are named "for_gen_" plus the generator that made them, so this count shows
        // how many a run created and that a refused run created none.
        return static_cast<std::size_t>(
            std::count_if(metaCode().taskResults.begin(), metaCode().taskResults.end(),
                          [&](const auto& t) { return t->name == name; }));
    }
    // Result lines of the task used by the last Refusal call, set after the failure.
    std::vector<std::string> refusedResult;
};

TEST_F(GeneratorsTest, SNW1IsInWritesTheRangeTestAndShowsIt) {
    // Each a@b line of the diap section is one closed range; the number parameter names the tested
    // variable.
    const std::int32_t index =
        AddTask({"diap#section", "65@90", "97@122", "endsection", "number#number c"});
    // The transcript shows the generator checking its parameters, then running a nested "edit
    // taskresult 0 0" to show the new result before printing kEnded.
    EXPECT_EQ(Enter("generate code SNW1IsIn 0 " + std::to_string(index)),
              Utf8({"параметры корректны.", ">edit taskresult 0 0", "параметры корректны.", kDone,
                    ">", kEnded, kDone}));
    // Each range a@b becomes ((c>=a)&&(c<=b)) and the ranges are joined by ||: 65@90 and 97@122
    // give the single expression line shown.
    EXPECT_EQ(task(0).resultLines, (std::vector<std::string>{
                                       "code#code", "((c>=65)&&(c<=90))||((c>=97)&&(c<=122))",
                                       "endcode"}));
    // The nested edit command put the new result on the text window, so the memo matches the
    // task's result.
    EXPECT_EQ(bench.workspace.textForm.ResultMemo.Lines(), task(0).resultLines);
    EXPECT_TRUE(engine().taskScopeStack.empty());
    EXPECT_TRUE(engine().subResultStack.empty());
}

TEST_F(GeneratorsTest, SNW1IsInEdgeCases) {
    // A range may be a single value (5@5) or negative (-10@-1); the variable's type word (number,
    // char, string) does not change the test, and an empty section gives an empty expression line.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"diap#section 5@5 endsection", "number#number x"}, "((x>=5)&&(x<=5))"},
        {{"diap#section 1@2 endsection", "number#char x"}, "((x>=1)&&(x<=2))"},
        {{"diap#section -10@-1 endsection", "number#string v"}, "((v>=-10)&&(v<=-1))"},
        {{"diap#section endsection", "number#number x"}, ""},
    };
    for (const auto& [lines, expression] : cases)
        EXPECT_EQ(Generate("SNW1IsIn", lines), Utf8({"code#code", expression, "endcode"}));
    // With no diap parameter the generator refuses before touching the result.
    EXPECT_EQ(Refusal("SNW1IsIn", {"number#number x"}), AsUtf8("в задании не найден параметр diap"));
    // SNW1IsIn leaves the previous result as it was when it refuses.
    EXPECT_EQ(refusedResult, std::vector<std::string>{"old"});
    EXPECT_EQ(Refusal("SNW1IsIn", {"diap#section endsection"}),
              AsUtf8("в задании не найден параметр number"));
    // A number parameter whose value is a role number instead of text is refused.
    EXPECT_EQ(Refusal("SNW1IsIn", {"diap#section endsection", "number#role 5"}),
              AsUtf8("в задании параметр number не содержит текста"));
    EXPECT_EQ(refusedResult, std::vector<std::string>{"old"});
    // A range written without @ is reported with the offending pair itself.
    EXPECT_EQ(Refusal("SNW1IsIn", {"diap#section 1-2 endsection"}),
              AsUtf8("it is wrong pair format: 1-2"));
}

TEST_F(GeneratorsTest, SCW1CycleLoopsByPositionOverAVector) {
    // For a vector the loop walks by position; state role 1 adds an index parameter naming the
    // loop variable, and role 0 leaves it out.
    EXPECT_EQ(Generate("SCW1Cycle", {"desc#STL", "vector<int> v;", "endSTL", "state#role 1"}),
              Utf8({"bcode#code ", "for(unsigned int it=0;it<v.size();++it){", "endcode",
                    "acode#code ", "}", "endcode", "index#number it", "element#element ", "v[it]",
                    "endelement"}));
    // The names stay taken: a second run numbers its loop.
    EXPECT_EQ(Generate("SCW1Cycle", {"desc#STL", "deque<int> v ;", "endSTL", "state#role 0"}),
              Utf8({"bcode#code ", "for(unsigned int it0=0;it0<v.size();++it0){", "endcode",
                    "acode#code ", "}", "endcode", "element#element ", "v[it0]", "endelement"}));
}

TEST_F(GeneratorsTest, SCW1CycleLoopsByIteratorOverAMap) {
    // A map is walked by iterator; in role 1 a separate int counter i is declared and incremented
    // each step so the index parameter has a position to name.
    EXPECT_EQ(Generate("SCW1Cycle",
                       {"desc#STL", "map<string,int> m;", "endSTL", "state#role 1"}),
              Utf8({"bcode#code ", "map<string,int>::iterator it=m.begin();", "int i=0;",
                    "for(;it!=m.end();++it){", "i++;", "endcode", "acode#code ", "}", "endcode",
                    "index#number i", "element#element ", "(*it)", "endelement"}));
    // "it" is still taken from the first run, so this loop uses it0 and, in role 0, declares no
    // counter.
    EXPECT_EQ(Generate("SCW1Cycle",
                       {"desc#STL", "map<string,int> m;", "endSTL", "state#role 0"}),
              Utf8({"bcode#code ", "map<string,int>::iterator it0=m.begin();",
                    "for(;it0!=m.end();++it0){", "endcode", "acode#code ", "}", "endcode",
                    "element#element ", "(*it0)", "endelement"}));
    // Containers without positions are walked by iterator too.
    const std::vector<std::string> list =
        Generate("SCW1Cycle", {"desc#STL", "list<int> l;", "endSTL", "state#role 0"});
    EXPECT_EQ(list[1], "list<int>::iterator it1=l.begin();");
    EXPECT_EQ(list[8], "(*it1)");
}

TEST_F(GeneratorsTest, SCW1CycleRefusals) {
    // The missing-parameter cases come first, then a state role outside 0 and 1, then each way the
    // declaration in desc can be malformed, then desc and state of the wrong kind.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"state#role 1"}, "в задании не найден параметр desc"},
        {{"desc#STL vector<int> v; endSTL"}, "в задании не найден параметр state"},
        {{"desc#STL vector<int> v; endSTL", "state#role 2"},
         "SCW1Cycle:не существует такого режима работы"},
        {{"desc#STL <int> v; endSTL", "state#role 0"}, "empty STL container name in  <int> v;"},
        {{"desc#string vector<>v;", "state#role 0"}, "empty STL first parameter name in vector<>v;"},
        {{"desc#STL vector<int v; endSTL", "state#role 0"},
         "incorrext STL container completion in  vector<int v;"},
        {{"desc#STL vector<int> v endSTL", "state#role 0"}, "missing semicolon in  vector<int> v"},
        {{"desc#STL string s; endSTL", "state#role 0"}, "missing semicolon in  string s;"},
        {{"desc#STL set<int> s ; endSTL", "state#role 0"},
         "SCW1Cycle:уберите лишние пробелы из объявления типа"},
        {{"desc#STL map<string, int> m; endSTL", "state#role 0"},
         "SCW1Cycle:уберите лишние пробелы из объявления типа"},
        {{"desc#STL endSTL", "state#role 0"}, "в задании параметр desc не содержит текста"},
        {{"desc#STL vector<int> v; endSTL", "state#number 1"},
         "в задании параметр state не содержит числа"},
    };
    for (const auto& [lines, failure] : cases) {
        // Each refusal also passes the stack checks inside Refusal.
        EXPECT_EQ(Refusal("SCW1Cycle", lines), AsUtf8(failure));
        // Unlike SNW1IsIn, this generator leaves the task's result empty on any refusal.
        EXPECT_TRUE(refusedResult.empty()) << AsUtf8(failure);
    }
}

// The nested commands of the sub-task, then the result; the range tests
// read the character as a byte and form one chain.
TEST_F(GeneratorsTest, SW1ConvertRegisterInFunctionModeWithItsNestedCommands) {
    // The transform x@x-32 maps each character of the range 97@122 to its value minus 32; role 1
    // asks for a separate function.
    AddTask({"diap#section", "97@122", "endsection", "trans#injection x x@x-32 endinjection",
             "symbol#string c", "state#role 1"});
    // The generator creates sub-task 1 for its range test, runs SNW1IsIn on it (which shows result
    // 0 1), and then shows its own result 0 0, so the transcript nests one generation inside the
    // other.
    EXPECT_EQ(Enter("generate code SW1ConvertRegister 0 0"),
              Utf8({"параметры корректны.", ">create task in metacode 0 for_gen_SW1ConvertRegister",
                    "параметры корректны.", kDone, ">", ">generate code SNW1IsIn 0 1",
                    "параметры корректны.", ">edit taskresult 0 1", "параметры корректны.", kDone,
                    ">", kEnded, kDone, ">", ">edit taskresult 0 0", "параметры корректны.", kDone,
                    ">", kEnded, kDone}));
    EXPECT_EQ(task(1).name, "for_gen_SW1ConvertRegister");
    // The sub-task carries the diap section over and tests (c&255), so the character is read as an
    // unsigned byte value.
    EXPECT_EQ(task(1).taskLines, (std::vector<std::string>{"diap#section", "97@122", "endsection",
                                                            "number#number (c&255)"}));
    // In function mode the transform block holds only the call, and the function block holds the
    // definition with one if per range and the transform substituted for x.
    EXPECT_EQ(Masked(task(0).resultLines),
              Utf8({"transform#code ", "SW1convertRegister(c);", "endcode", "function#code ",
                    "//сгенерировано SW1ConvertRegister время: TIME",
                    "void SW1convertRegister(char& c){",
                    "if ( (((c&255)>=97)&&((c&255)<=122))) c=c-32;", "}", "endcode"}));
    // The last nested edit was of task 0, so the view shows the outer result.
    EXPECT_EQ(bench.workspace.views.shownTaskResultIndex, 0);
    EXPECT_TRUE(engine().taskScopeStack.empty());
    // The result-index stack is empty after the two nested generations.
    EXPECT_TRUE(bench.workspace.resultIndexStack.Empty());
}

TEST_F(GeneratorsTest, SW1ConvertRegisterInPlaceAndInline) {
    // Role 0 writes the conversion in place: one if for the first range and else if for each next
    // one, paired with the transforms in order, and an empty function block.
    EXPECT_EQ(Generate("SW1ConvertRegister",
                       {"diap#section", "65@90", "91@96", "endsection",
                        "trans#injection x x@x+32 x@x endinjection", "symbol#string c",
                        "state#role 0"}),
              Utf8({"transform#code ", "//сгенерировано SW1ConvertRegister время: TIME",
                    "if ( (((c&255)>=65)&&((c&255)<=90))) c=c+32;",
                    "else if ( (((c&255)>=91)&&((c&255)<=96))) c=c;", "endcode", "function#code ",
                    "", "endcode"}));
    const std::vector<std::string> task{"diap#section", "97@122", "endsection",
                                        "trans#injection x x@x-32 endinjection",
                                        "symbol#string c", "state#role 2"};
    const std::vector<std::string> inlined = Generate("SW1ConvertRegister", task);
    EXPECT_EQ(inlined[1], "SW1convertRegisterIn(c);");
    EXPECT_EQ(inlined[5], "inline void SW1convertRegisterIn(char& c){");
    // The inline name stays taken, so a second run numbers it In0.
    EXPECT_EQ(Generate("SW1ConvertRegister", task)[5], "inline void SW1convertRegisterIn0(char& c){");
    // Four sub-tasks of this generator exist after the three generations in this test.
    EXPECT_EQ(TasksNamed("for_gen_SW1ConvertRegister"), 4u);
    // No range: the function converts nothing and no sub-task is made.
    EXPECT_EQ(Generate("SW1ConvertRegister", {"diap#section endsection", "trans#injection x endinjection",
                                              "symbol#string c", "state#role 1"}),
              Utf8({"transform#code ", "SW1convertRegister(c);", "endcode", "function#code ",
                    "//сгенерировано SW1ConvertRegister время: TIME",
                    "void SW1convertRegister(char& c){", "}", "endcode"}));
    // The count is unchanged, so the run with an empty range made no sub-task.
    EXPECT_EQ(TasksNamed("for_gen_SW1ConvertRegister"), 4u);
}

TEST_F(GeneratorsTest, SW1ConvertRegisterRefusals) {
    const std::string trans = "trans#injection x x@x endinjection";
    // The range checks in order: every range must be ascending, each must start right after the
    // previous one (65@90 then 92@96 leaves 91 uncovered), a range must not start below the
    // previous one's end, and there must be one transform per range.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{trans, "symbol#string c", "state#role 0"}, "в задании не найден параметр diap"},
        {{"diap#section 1@2 endsection", "symbol#string c", "state#role 0"},
         "в задании не найден параметр trans"},
        {{"diap#section 1@2 endsection", trans, "symbol#string c", "state#role 3"},
         "SW1ConvertRegister:не существует такого режима работы"},
        {{"diap#section 90@65 endsection", trans, "symbol#string c", "state#role 0"},
         "SW1ConvertRegister:в одном из диапазонов последнее меньше первого"},
        {{"diap#section 65@90 92@96 endsection", "trans#injection x x@x x@x endinjection",
          "symbol#string c", "state#role 0"},
         "SW1ConvertRegister:в диапазонах есть дыра"},
        {{"diap#section 97@122 65@90 endsection", trans, "symbol#string c", "state#role 0"},
         "SW1ConvertRegister:диапазоны перекрываются"},
        {{"diap#section 1@2 3@4 endsection", trans, "symbol#string c", "state#role 0"},
         "SW1ConvertRegister:количество преобразований не соответствует количеству диапазонов"},
        {{"diap#section 1@2 endsection", trans, "symbol#role 1", "state#role 0"},
         "в задании параметр symbol не содержит текста"},
    };
    // Each case runs on a fresh task; the stack checks in Refusal run every time.
    for (const auto& [lines, failure] : cases) {
        EXPECT_EQ(Refusal("SW1ConvertRegister", lines), AsUtf8(failure));
        EXPECT_TRUE(refusedResult.empty()) << AsUtf8(failure);
    }
    // No refused case created a sub-task before failing.
    EXPECT_EQ(TasksNamed("for_gen_SW1ConvertRegister"), 0u);
    // No function name was reserved by a refused run, so later generations still get the
    // unnumbered name.
    EXPECT_TRUE(engine().functionNames.names.empty());
}

TEST_F(GeneratorsTest, SSW1DetectorOfTheMaskAOrDigit) {
    // The mask a? has the literal a and one ? whose set comes from the next listed name d, read
    // from the section d_msk (48@57).
    const std::vector<std::string> result =
        Generate("SSW1Detector", {"detect_mask#mask a?", "d", "d_msk#section", "48@57",
                                  "endsection", "word#string s", "state#role 0", "index#number k"});
    // The literal a becomes the one-value range 97@97, and both tests read the character s[k] at
    // the index parameter.
    const std::string digit = " ((s[k]>=48)&&(s[k]<=57))";
    const std::string letter = " ((s[k]>=97)&&(s[k]<=97))";
    // Each mask position is a level of cur. Levels are tested from the highest down, so a version
    // advanced from 0 to 1 on this character is not tested again at level 1 on the same character.
    // The postfix keeps only versions still actual with cur below the mask length 2, and the start
    // parameter gives the position where a match began.
    EXPECT_EQ(result,
              Utf8({"data#code ", "//сгенерировано SSW1Detector время: TIME", "typedef struct{",
                    "\tint start; //стартовый символ версии",
                    "\tint cur; //текущий уровень распознавания",
                    "\tbool actual; //корректность этой версии", "}MaskDetectType;",
                    "vector<MaskDetectType> detect_version;", "endcode", "if#code ",
                    "MaskDetectType version_stub;", "version_stub.start=k;", "version_stub.cur=0;",
                    "version_stub.actual=true;", "detect_version.push_back(version_stub);",
                    " for(unsigned int it=0;it<detect_version.size();++it){",
                    "if ( detect_version[it].cur==1){", "if (" + digit + "){",
                    "     detect_version[it].cur++;", "}", "else  detect_version[it].actual=false;",
                    "}", "if ( detect_version[it].cur==0){", "if (" + letter + "){",
                    "     detect_version[it].cur++;", "}", "else  detect_version[it].actual=false;",
                    "}", "if ( detect_version[it].cur>1){", "endcode", "postfix#code ", "}", " }",
                    "vector<MaskDetectType> correct_version;",
                    " for(unsigned int it0=0;it0<detect_version.size();++it0){",
                    "if ( detect_version[it0].actual&& detect_version[it0].cur<2) "
                    "correct_version.push_back( detect_version[it0]);",
                    " }", "detect_version.clear();",
                    " for(unsigned int it1=0;it1<correct_version.size();++it1){",
                    "detect_version.push_back( correct_version[it1]);", " }", "endcode",
                    "start#number detect_version[it].start"}));
    // Task 0 is the detector's own task, so the sub-tasks start at 1.
    std::vector<std::string> subTasks;
    for (std::size_t i = 1; i < metaCode().taskResults.size(); ++i)
        subTasks.push_back(task(i).name);
    // The sub-tasks come in the order the code is built: the version loop, one range test per mask
    // position, then the two loops of the postfix.
    EXPECT_EQ(subTasks, (std::vector<std::string>{"for_gen_SCW1Cycle", "for_gen_SNW1IsIn",
                                                   "for_gen_SNW1IsIn", "for_gen_SCW1Cycle",
                                                   "for_gen_SCW1Cycle"}));
    // The range line copied from d_msk keeps a trailing space.
    EXPECT_EQ(task(2).taskLines, (std::vector<std::string>{"diap#section", "48@57 ", "endsection",
                                                            "number#number s[k]"}));
}

TEST_F(GeneratorsTest, SSW1DetectorStarsAndCodesAbove127) {
    // "*?": the star's own set, then the set of the element after it.
    const std::vector<std::string> star = Generate(
        "SSW1Detector", {"detect_mask#mask *? a b", "a_msk#section 65@90 endsection",
                         "b_msk#section 48@57 endsection", "word#string s", "state#role 0",
                         "index#number k"});
    // Block picks the lines of the tagged if block of the result.
    const std::vector<std::string> block = Block(star, "if#code ");
    const auto at = std::find(block.begin(), block.end(), "if ( detect_version[it].cur==0){");
    ASSERT_NE(at, block.end());
    // In level 0 a character of the star's set keeps the version where it is, and a character of
    // the following set moves it past both positions at once.
    EXPECT_EQ(std::vector<std::string>(at + 1, at + 5),
              Utf8({"if ( ((s[k]>=65)&&(s[k]<=90))) continue;",
                    "else if ( ((s[k]>=48)&&(s[k]<=57))){", "     detect_version[it].cur+=2;", "}"}));
    // Three range tests: the star's set, a, and b.
    EXPECT_EQ(TasksNamed("for_gen_SNW1IsIn"), 3u);

    // The letter я lies outside the ASCII range.
    Generate("SSW1Detector",
             {"detect_mask#mask я", "word#string s", "state#role 0", "index#number k"});
    const auto& tasks = metaCode().taskResults;
    // The range test is third from the end, before the two postfix loops, and it gets the range
    // -1@-1.
    EXPECT_EQ(tasks[tasks.size() - 3]->taskLines[1], "-1@-1 ");
}

TEST_F(GeneratorsTest, SSW1DetectorRefusals) {
    const std::string tail = "word#string s";
    // The cases cover a missing mask, a mask with no elements, a ? whose set is missing, a state
    // other than 0, a missing index, a star at the end of the mask, a list with too few set names,
    // and an empty set.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"word#string s", "state#role 0"}, "в задании не найден параметр detect_mask"},
        {{"detect_mask#list endlist", tail, "state#role 0"}, "SSW1Detector: no mask"},
        {{"detect_mask#mask ? d", tail, "state#role 0", "index#number k"},
         "в задании не найден параметр d_msk"},
        {{"detect_mask#mask ab", tail, "state#role 1", "index#number k"},
         "SSW1Detector: incorrect state"},
        {{"detect_mask#mask ab", tail, "state#role 0"}, "в задании не найден параметр index"},
        {{"detect_mask#mask a*", "x", "x_msk#section 1@2 endsection", tail, "state#role 0",
          "index#number k"},
         "SSW1Detector: no element after * in a*"},
        {{"detect_mask#list a? endlist", tail, "state#role 0", "index#number k"},
         "SSW1Detector: too few set names for a?"},
        {{"detect_mask#mask ? x", "x_msk#section endsection", tail, "state#role 0",
          "index#number k"},
         "SSW1Detector: empty set x_msk"},
    };
    for (const auto& [lines, failure] : cases) {
        // Each case runs on a fresh task, and Refusal checks the stacks after each one.
        EXPECT_EQ(Refusal("SSW1Detector", lines), AsUtf8(failure));
        EXPECT_TRUE(refusedResult.empty()) << AsUtf8(failure);
    }
    // Each refused case left only its own task: no sub-task outlives a failure.
    EXPECT_EQ(metaCode().taskResults.size(), cases.size());
    // No type name such as MaskDetectType stays reserved after a refusal.
    EXPECT_TRUE(engine().typeNames.names.empty());
}

// Two entities, a bracketed by ( and ) and b by [ and ]; the -1 in b_incorrect is the entry that
// ends up in b's denial set. The mode becomes the state role.
std::vector<std::string> TreeTask(const std::string& mode) {
    return {"entity#list", "a", "b", "endlist", "b_incorrect#list", "-1", "endlist",
            "a_start#list", "(", "endlist", "a_end#list", ")", "endlist", "b_start#list", "[",
            "endlist", "b_end#list", "]", "endlist", "word#string s", "state#role " + mode,
            "index#number k"};
}

TEST_F(GeneratorsTest, SSW4TreeParserInModeZero) {
    const std::vector<std::string> result = Generate("SSW4TreeParser", TreeTask("0"));
    // The first result line names the vector the parsed tree is kept in.
    EXPECT_EQ(result[0], "tree#string tree");
    const std::vector<std::string> data = Block(result, "data#code ");
    ASSERT_GE(data.size(), 18u);
    // The data block declares the node type and the parse state, pushes one denial set per entity
    // in order and inserts -1 into the last one, b's. The detectors' own data follows.
    EXPECT_EQ(std::vector<std::string>(data.begin(), data.begin() + 18),
              Utf8({"//сгенерировано SSW4TreeParser время: TIME", "typedef struct{",
                    "\tint ID; //идентификатор сущности",
                    "\tvector<int> contain; //индексы содержимых сущностей",
                    "\tvector<pair<int,int> > consistency; //части сущности", "} NodeType;",
                    "vector<NodeType> tree;", "vector<int> uppers;", "vector<set<int> > denial;",
                    "NodeType node_stub;", "int curbeg=0;", "set<int> sstub;", "sstub.clear();",
                    "denial.push_back(sstub);", "sstub.clear();", "denial.push_back(sstub);",
                    "denial.back().insert(-1);", " //сгенерировано SSW1Detector время: TIME"}));
    // One start detector and one end detector for each of the two entities.
    EXPECT_EQ(TasksNamed("for_gen_SSW1Detector"), 4u);

    // The start detector of "a" is the first sub-task; its test stands in
    // the cycle lines between the entity's check and the new node.
    TaggedEntries start;
    // The start detector of a is the first sub-task; its if block is what the parser embeds in the
    // cycle.
    ParseTaggedText(task(1).resultLines, start, "");
    const std::vector<std::string>& x = start.at("if").texts;
    const std::vector<std::string> cycle = Block(result, "cycle#code ");
    // The cycle needs the two leading lines, the detector's lines and the node line after them.
    ASSERT_GT(cycle.size(), x.size() + 3);
    // curnode is the ID of the innermost open entity, or -1 at top level, and is looked up in the
    // denial set of the entity being tried.
    EXPECT_EQ(cycle[0], "int curnode=(uppers.empty() ? -1 : tree[uppers.back()].ID);");
    EXPECT_EQ(cycle[1], "if (denial[0].find(curnode)==denial[0].end()) {");
    EXPECT_EQ(std::vector<std::string>(cycle.begin() + 2, cycle.begin() + 2 + static_cast<std::ptrdiff_t>(x.size())),
              Utf8(x));
    EXPECT_EQ(cycle[2 + x.size()], "node_stub.ID=0;");
    // After the cycle, any entity still open is an error thrown as a string.
    EXPECT_EQ(Block(result, "acycle#code "),
              Utf8({"if (!uppers.empty()) throw string(\"есть начало нет конца у сущности\");"}));
}

TEST_F(GeneratorsTest, SSW4TreeParserInModeOneLoopsOverTheStringItself) {
    // Mode 1 wraps the cycle in a loop over the word itself instead of leaving the loop to the
    // caller.
    const std::vector<std::string> result = Generate("SSW4TreeParser", TreeTask("1"));
    const std::vector<std::string> cycle = Block(result, "cycle#code ");
    ASSERT_GE(cycle.size(), 2u);
    EXPECT_EQ(cycle.front(), " for(unsigned int it=0;it<s.size();++it){");
    EXPECT_EQ(cycle.back(), " }");
    // The loop comes from a SCW1Cycle sub-task made before any detector, so it is task 1.
    EXPECT_EQ(task(1).name, "for_gen_SCW1Cycle");
    EXPECT_EQ(TasksNamed("for_gen_SSW1Detector"), 4u);
    // curbeg moves past the current position, so the next part of the word starts after it.
    EXPECT_NE(std::find(cycle.begin(), cycle.end(), "curbeg=it+1;"), cycle.end());
}

TEST_F(GeneratorsTest, SSW4TreeParserRefusals) {
    // Mode and index are checked only after the entities and their start and end detectors are
    // read, so a task missing both fails on whichever comes first in this order.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"entity#list a endlist"}, "в задании не найден параметр word"},
        {{"entity#list endlist", "word#string s", "state#role 0"},
         "SSW4TreeParser: нет сущностей для разбора"},
        {{"entity#list a endlist", "a_incorrect#list c endlist", "word#string s", "state#role 0"},
         "SSW4TreeParser: в списке связей замечена небывалая сущность - c"},
        {{"entity#list a endlist", "a_start#list ? d endlist", "word#string s", "state#role 0"},
         "в задании не найден параметр d_msk"},
        {{"entity#list a endlist", "a_start#list ( endlist", "word#string s", "state#role 0"},
         "в задании не найден параметр a_end"},
        {{"entity#list a endlist", "a_start#list ( endlist", "a_end#list ) endlist",
          "word#string s", "state#role 2"},
         "SSW4TreeParser: недопустимый режим работы"},
        {{"entity#list a endlist", "a_start#list ( endlist", "a_end#list ) endlist",
          "word#string s", "state#role 0"},
         "в задании не найден параметр index"},
    };
    for (const auto& [lines, failure] : cases) {
        EXPECT_EQ(Refusal("SSW4TreeParser", lines), AsUtf8(failure));
        EXPECT_TRUE(refusedResult.empty()) << AsUtf8(failure);
    }
    // As with the detector, each refused case leaves only its own task and no sub-task.
    EXPECT_EQ(metaCode().taskResults.size(), cases.size());
}

// A section that the detector sub-task cannot read fails that sub-task;
// the parser ends through the failure path naming it, and every stack is
// as before.
TEST_F(GeneratorsTest, AFailedSubTaskEndsTheGenerationWithItsName) {
    // d_msk gives its range as 48-57, which the detector sub-task cannot read as a pair.
    const std::vector<std::string> printed = Enter(
        "generate code SSW4TreeParser 0 " +
        std::to_string(AddTask({"entity#list a endlist", "a_start#list ? d endlist",
                                "a_end#list ) endlist", "d_msk#list 48-57 endlist",
                                "word#string s", "state#role 0", "index#number k"})));
    ASSERT_GE(printed.size(), 2u);
    // The last line names the failed sub-task and its index 1.
    EXPECT_EQ(printed.back(), AsUtf8("не выполнена подзадача for_gen_SSW1Detector (задание 1)"));
    // The sub-task's own failure is printed before the parser's.
    EXPECT_NE(std::find(printed.begin(), printed.end(), AsUtf8("it is wrong pair format: 48-57")),
              printed.end());
    // The parser's result is empty after the failure.
    EXPECT_TRUE(task(0).resultLines.empty());
    EXPECT_TRUE(engine().taskScopeStack.empty());
    EXPECT_TRUE(engine().subResultStack.empty());
    EXPECT_TRUE(bench.workspace.resultIndexStack.Empty());
    // The engine works on afterwards.
    EXPECT_EQ(Generate("SNW1IsIn", {"diap#section 1@2 endsection", "number#number x"})[1],
              "((x>=1)&&(x<=2))");
}

}  // namespace
