/*
 * Feeds command lines through the fixture's ParseLine and checks the Parse it returns: the matched
 * syntax number, the converted texts, integers and floats, the printed lines and the closing
 * failure hint. The tests cover accepted lines and a round trip through every syntax in the table.
 * They also cover the messages for unknown, ambiguous, short and badly valued commands, the
 * refusal of borderline floats, and the help answers for one command and for all.
 */
#include "console_fixture.h"

namespace {

using ParserTest = ConsoleTest;

std::vector<std::string> Utf8(std::vector<std::string> lines) { return AsUtf8(lines); }

// This is the only line printed for an accepted command, and every accepted case expects it and
// nothing else.
const char* const kAccepted = "параметры корректны.";

TEST_F(ParserTest, IdentifiesCommandsAndConvertsTheirParameters) {
    struct Case {
        std::string line;
        int number;
        std::vector<std::string> texts;
        std::vector<std::int32_t> integers;
        std::vector<float> floats;
    };
    // number is the one-based position of the matched syntax. Integers are read up to the first
    // non-digit, so 12ab gives 12, and a sign is allowed. Floats also stop at trailing junk, so
    // 2.5e1x gives 25 and 3e gives 3. The lowest int is written as -2147483647 - 1 because
    // 2147483648 alone does not fit an int. 1e-45 rounds to the smallest subnormal float, about
    // 1.4e-45, and 3.4e38 lies just under the float maximum, so both edges pass.
    const Case cases[] = {
        {"exit", 3, {}, {}, {}},
        {"exit now please", 3, {}, {}, {}},  // extra words are ignored
        {"transfer a b 5 3",
         25,
         {},
         {5, 3},
         {}},  // keywords after the identifying word are not compared
        {"serial console my  state.sta", 51, {"my state.sta"}, {}, {}},
        {"set var x 12ab", 308, {"x"}, {12}, {}},
        {"set var x -7", 308, {"x"}, {-7}, {}},
        {"set var x +4", 308, {"x"}, {4}, {}},
        {"set var x 0", 308, {"x"}, {0}, {}},
        {"set var x -2147483648", 308, {"x"}, {-2147483647 - 1}, {}},
        {"set floatvar y 0", 311, {"y"}, {}, {0.0f}},
        {"set floatvar y 0.0", 311, {"y"}, {}, {0.0f}},
        {"set floatvar y 2.5e1x", 311, {"y"}, {}, {25.0f}},
        {"set floatvar y -.5", 311, {"y"}, {}, {-0.5f}},
        {"set floatvar y 3e", 311, {"y"}, {}, {3.0f}},
        {"set floatvar y 5.", 311, {"y"}, {}, {5.0f}},
        {"set floatvar y 1e-45", 311, {"y"}, {}, {1e-45f}},
        {"set floatvar y 3.4e38", 311, {"y"}, {}, {3.4e38f}},
        {"assign textlist 0 1 2 3", 14, {}, {0, 1, 2, 3}, {}},
        {"set2text from text 4 2 1", 261, {}, {4, 2, 1}, {}},
        // A path after "load" is the text loader's, blanks collapsed.
        {"load /tmp/a  b.txt", 1, {"/tmp/a b.txt"}, {}, {}},
        {"load file", 1, {"file"}, {}, {}},
        {"load file a  b", 1, {"file a b"}, {}, {}},
        {"load speech a.wav 0 1", 104, {"a.wav"}, {0, 1}, {}},
        {"load image pic.bmp 2 5", 142, {"pic.bmp"}, {2, 5}, {}},
    };
    for (const Case& c : cases) {
        const Parse parse = ParseLine(c.line);
        EXPECT_EQ(parse.failure, std::nullopt) << c.line;
        EXPECT_EQ(parse.number, c.number) << c.line;
        EXPECT_EQ(parse.texts, c.texts) << c.line;
        EXPECT_EQ(parse.integers, c.integers) << c.line;
        EXPECT_EQ(parse.floats, c.floats) << c.line;
        EXPECT_EQ(parse.printed, Utf8({kAccepted})) << c.line;
    }
}

TEST_F(ParserTest, NumberOfValuesMatchesTheParameterItems) {
    // Every syntax, typed with its keywords and a plain value for each
    // parameter, is identified and yields one value per parameter item.
    const std::vector<Syntax>& syntaxes = console().Syntaxes();
    for (std::size_t i = 0; i < syntaxes.size(); ++i) {
        std::string line;
        std::size_t expectedTexts = 0, expectedIntegers = 0, expectedFloats = 0;
        for (const CSyntax& item : syntaxes[i]) {
            const bool isInteger =
                item.Kind == SyntaxItemKind::Integer || item.Kind == SyntaxItemKind::IntegerList;
            const bool isFloat =
                item.Kind == SyntaxItemKind::Float || item.Kind == SyntaxItemKind::FloatList;
            const bool isText =
                item.Kind == SyntaxItemKind::String || item.Kind == SyntaxItemKind::StringList;
            // Keyword items are typed as their Word, and each parameter item, list or not, gets
            // one plain value. A list item therefore adds exactly one expected value.
            line += (line.empty() ? "" : " ") + (isInteger ? "1"
                                                 : isFloat ? "1.5"
                                                 : isText  ? "word"
                                                           : item.Word);
            expectedIntegers += isInteger;
            expectedFloats += isFloat;
            expectedTexts += isText;
        }
        const Parse parse = ParseLine(line);
        // Syntax i must come back as number i + 1, which shows that each syntax is reachable by
        // its own keywords. ASSERT stops at the first one that is not, since the counts after it
        // would compare values from a different syntax.
        ASSERT_EQ(parse.number, static_cast<int>(i) + 1) << line;
        EXPECT_EQ(parse.texts.size(), expectedTexts) << line;
        EXPECT_EQ(parse.integers.size(), expectedIntegers) << line;
        EXPECT_EQ(parse.floats.size(), expectedFloats) << line;
    }
}

TEST_F(ParserTest, ExplainsWhatIsWrong) {
    struct Case {
        std::string line;
        std::vector<std::string> printed;
        std::string failure;
    };
    // These are the three lines printed for a refused integer. Later cases reuse the last two and
    // put the offending word into the first.
    const std::vector<std::string> badInteger = {
        "числовой параметр  00 числом не является",
        "Эта *** консоль не понимает римские цифры? Простите, в этой версии поддерживаются только "
        "арабские.",
        "Совет: команда <имя_команды ?> уточнит список параметров"};
    // failure holds the closing hint, and printed holds the lines before it. Matching is
    // case-sensitive, so Show is unknown, while show alone fits several syntaxes and is reported
    // as ambiguous. 00, -0 and 99999999999, which is beyond the int range, are refused, so zero
    // must be typed as 0.
    const Case cases[] = {
        {"", {}, "такой команды еще нет :( Будем стараться и сделаем!"},
        {"Show", {}, "такой команды еще нет :( Будем стараться и сделаем!"},
        {"help ?", {}, "команда help выведет список всех доступных команд"},
        {"help me",
         {"неправильный синтаксис команды"},
         "после help только вопрос ? может стоять.Попробуйте еще раз."},
        {"show",
         {"не хватает дополнительных параметров для идентификации",
          "Получаются двусмысленные команды? команда <имя_команды ?> расскажет как сделать их "
          "однозначными"},
         "А вообще просто тут некоторые команды поначалу совпадают. Вот и путаюсь я :("},
        {"show nothing",
         {"неправильный синтаксис команды"},
         "Не утруждайтесь заучиванием синтаксиса! команда <имя_команды ?> все знает"},
        {"set var x",
         {"маловато будет параметров у команды"},
         "Не хватает параметров? команда <имя_команды ?> уточнит сколько надо!"},
        {"load speech",
         {"маловато будет параметров у команды"},
         "Не хватает параметров? команда <имя_команды ?> уточнит сколько надо!"},
        {"set var x 00", badInteger,
         "Кстати, судя по описанию, на этом месте принято печатать - новое значение переменной"},
        {"set var x -0",
         {"числовой параметр  -0 числом не является", badInteger[1], badInteger[2]},
         "Кстати, судя по описанию, на этом месте принято печатать - новое значение переменной"},
        {"set var x 99999999999",
         {"числовой параметр  99999999999 числом не является", badInteger[1], badInteger[2]},
         "Кстати, судя по описанию, на этом месте принято печатать - новое значение переменной"},
        {"assign textlist 0 1 x",
         {"числовой параметр  x числом не является", badInteger[1], badInteger[2]},
         "Кстати, судя по описанию, на этом месте принято печатать - индекс текста или текстов"},
        {"set floatvar y 0.00",
         {"числовой параметр  0.00 числом не является",
          "Будьте добры, вводите число с плавающей точкой как xxx.yyy",
          "Совет: команда <имя_команды ?> уточнит список параметров"},
         "Кстати, судя по описанию, на этом месте принято печатать - новое значение переменной"},
        {"set floatvar y 1e-50",
         {"числовой параметр  1e-50 числом не является",
          "Будьте добры, вводите число с плавающей точкой как xxx.yyy",
          "Совет: команда <имя_команды ?> уточнит список параметров"},
         "Кстати, судя по описанию, на этом месте принято печатать - новое значение переменной"},
    };
    for (const Case& c : cases) {
        const Parse parse = ParseLine(c.line);
        EXPECT_EQ(parse.failure, AsUtf8(c.failure)) << c.line;
        EXPECT_EQ(parse.printed, AsUtf8(c.printed)) << c.line;
    }
}

TEST_F(ParserTest, RefusesWordsThatAreNoFloat) {
    // word is a std::string so that it can be joined to the string literal below. Zero is refused
    // in every form but 0 and 0.0, as are hex, inf and a bare point. 1e-46 rounds to zero in a
    // float, and 3.5e38, 1e39 and 1e400 exceed the float maximum of about 3.40282e38.
    for (const std::string word :
         {"0.00", "-0.0", "0x5", "inf", ".", "1e-46", "1e-50", "3.5e38", "1e39", "1e400"}) {
        const Parse parse = ParseLine("set floatvar y " + word);
        EXPECT_EQ(parse.printed, AsUtf8(std::vector<std::string>{
                                     "числовой параметр  " + word + " числом не является",
                                     "Будьте добры, вводите число с плавающей точкой как xxx.yyy",
                                     "Совет: команда <имя_команды ?> уточнит список параметров"}))
            << word;
        EXPECT_EQ(parse.failure,
                  AsUtf8("Кстати, судя по описанию, на этом месте принято печатать - новое "
                         "значение переменной"))
            << word;
    }
}

TEST_F(ParserTest, AnswersHelpOnOneCommand) {
    // Leading and repeated blanks and any words after the ? are ignored. Number 0 means that no
    // command is to be run.
    Parse parse = ParseLine("  exit   ? whatever");
    EXPECT_EQ(parse.number, 0);
    EXPECT_EQ(parse.printed, Utf8({"синтаксис команды exit", "возможные реализации:",
                                   "     exit - завершение работы", "спасибо за внимание"}));

    parse = ParseLine("load ?");
    EXPECT_EQ(parse.number, 0);
    std::size_t items = 0;
    // Help on load lists all three load syntaxes, 1, 104 and 142, with one line per syntax item.
    // printed therefore holds two heading lines, those item lines and the closing thanks.
    for (int number : {1, 104, 142}) items += console().Syntaxes()[number - 1].size();
    ASSERT_EQ(parse.printed.size(), 2 + items + 1);
    // The first syntax's lines open with its keyword and then its file parameter, which is the
    // path handed to the text loader.
    EXPECT_EQ(parse.printed[2], AsUtf8("     load - загрузить текст"));
    EXPECT_EQ(parse.printed[3], AsUtf8("          file - путь к файлу"));
    EXPECT_EQ(parse.printed.back(), AsUtf8("спасибо за внимание"));
}

TEST_F(ParserTest, HelpFillsTheCommandListOnce) {
    EXPECT_FALSE(workspace.commands.Visible());
    // help is given twice, and each time the list must hold 132 entries, as many as the first-word
    // index, so the second call does not add the words again. help prints nothing itself and only
    // shows and fills the list.
    for (int round = 0; round < 2; ++round) {
        const Parse parse = ParseLine("help");
        EXPECT_EQ(parse.number, 0);
        EXPECT_TRUE(parse.printed.empty());
        EXPECT_TRUE(workspace.commands.Visible());
        const auto& items = workspace.commands.CList.Items();
        ASSERT_EQ(items.size(), 132u);
        EXPECT_EQ(items[0], "load");
        EXPECT_EQ(items[5], "codetable");
        EXPECT_EQ(items.back(), "enableoutput");
    }
}

}  // namespace
