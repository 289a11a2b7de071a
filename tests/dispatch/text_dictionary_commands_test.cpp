#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/full_folder.h"
#include "text_session.h"
#include "texts/ml_associative.h"
#include "texts/word_dict.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

std::string Int32(std::uint32_t value) {
    return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
            static_cast<char>((value >> 16) & 0xFF), static_cast<char>(value >> 24)};
}
// A stored string: its length, then its bytes.
std::string Text(const std::string& text) {
    return Int32(static_cast<std::uint32_t>(text.size())) + text;
}

class TextDictionaryCommandsTest : public TextSessionTest {};

// A dictionary typed into the word grid and committed, saved, restored: the
// file is the record of name, type and words in byte order (26 bytes for A,
// type 1, да and нет), and the restored dictionary equals it.
TEST_F(TextDictionaryCommandsTest, WordDictionaryFromTheGridToTheFileAndBack) {
    EXPECT_EQ(IssueCommand(w(), ">create dict A 1"), 0);
    FillDict(0, {"нет", "да", "нет"});
    EXPECT_EQ(GridRows(w().wordForm.Dict), (Rows{{AsUtf8("да"), "0"}, {AsUtf8("нет"), "1"}}));

    const std::string file = dir.File("a.dic");
    EXPECT_EQ(Run("serial dict 0 " + file), AsUtf8(std::vector<std::string>{"успешно слит на диск"}));
    const std::string bytes = ReadBytes(file);
    EXPECT_EQ(bytes.size(), 26u);
    EXPECT_TRUE(bytes == Text("A") + Int32(1) + Int32(2) + Text("да") + Text("нет"));

    EXPECT_EQ(IssueCommand(w(), ">restore dict " + file), 1);
    const WordDict& restored = *w().wordDicts[1];
    EXPECT_EQ(restored.name, "A");
    EXPECT_EQ(restored.type, 1);
    EXPECT_EQ(restored.words, w().wordDicts[0]->words);
    EXPECT_EQ(GridRows(w().fileListForm.Dicts),
              (Rows{{"A", "human name dict", "2", "0"}, {"A", "human name dict", "2", "1"}}));

    // A word stored twice is read once.
    const std::string twice = dir.Write("twice.dic", Text("B") + Int32(0) + Int32(2) +
                                                         Text("да") + Text("да"));
    EXPECT_EQ(Run("restore dict " + twice),
              AsUtf8(std::vector<std::string>{"успешно загружен " + twice}));
    EXPECT_EQ(w().wordDicts[2]->words, (std::set<std::string>{"да"}));
}

// Words typed in any order come back in byte order; a blanked row is dropped.
TEST_F(TextDictionaryCommandsTest, CommitTakesTheGridsFirstColumn) {
    Run("create dict слова 0");
    FillDict(0, {"бета", "альфа", "гамма"});
    EXPECT_EQ(GridRows(w().wordForm.Dict),
              (Rows{{AsUtf8("альфа"), "0"}, {AsUtf8("бета"), "1"}, {AsUtf8("гамма"), "2"}}));
    w().wordForm.Dict.SetSelected(2, 2);
    w().wordForm.Button1Click();
    Run("commit dict");
    EXPECT_EQ(GridRows(w().wordForm.Dict), (Rows{{AsUtf8("альфа"), "0"}, {AsUtf8("гамма"), "1"}}));
    EXPECT_EQ(w().wordDicts[0]->words, (std::set<std::string>{"альфа", "гамма"}));
}

// Each refused command and the text it fails with; the lists stay as they were.
TEST_F(TextDictionaryCommandsTest, BadIndicesAndTypes) {
    EXPECT_EQ(Fail("commit dict"), AsUtf8("shown dict are unactual"));
    EXPECT_EQ(Fail("create dict x 7"),
              AsUtf8("здесь как в армии - все учтено. И словарь должен быть учтенного типа. "
                     "Попробуйте 0"));
    Run("create dict x 0");
    for (const auto& [line, failure] : std::vector<std::pair<std::string, std::string>>{
             {"show dict 1", "проблемы с индексом словаря"},
             {"transfer word fromset 0 1", "неприятный казус с индексами"},
             {"transfer word fromset 0 0", "неприятный казус с индексами"},
             {"transfer word fromset 2147483647 0", "неприятный казус с индексами"},
             {"transfer word fromset -2147483648 0", "неприятный казус с индексами"},
             {"show compdict 0", "словарь с этим индексом есть только в мнимой плоскости"},
             {"show AML rus 0", "индекс в данном случае не почтовый"},
             {"show AML engnorm 0", "в индексе завелись баги"},
             {"associate AML 0", "не оставляйте текст в одиночестве"},
             {"norm AML 0", "ассоциатор в недоумении..."},
             {"check para", "incorrect index -1"},
             {"produce compdict 0 1 0", "столько словарей у нас нет"},
             {"produce compdict 0 0 0", "столько СЧ у нас не было"}})
        EXPECT_EQ(Fail(line), AsUtf8(failure)) << line;
    // A bad index of a "serial" command is a printed line; no file is made.
    for (const auto& [line, said] : std::vector<std::pair<std::string, std::string>>{
             {"serial dict 1 ", "эта... нету таких :("},
             {"serial compdict 0 ", "не подскажете, где можно это найти?"},
             {"serial AML 0 ", "убедительно прошу сменить индекс"}}) {
        EXPECT_EQ(Run(line + dir.File("x")), AsUtf8(std::vector<std::string>{said})) << line;
        EXPECT_FALSE(std::filesystem::exists(dir.File("x"))) << line;
    }
    EXPECT_EQ(w().wordDicts.size(), 1u);
}

// A save that cannot be completed fails the command with its text and leaves
// the earlier file whole.
TEST_F(TextDictionaryCommandsTest, AFailedSaveFailsAndKeepsTheEarlierFile) {
    FullFolder folder;
    if (!folder.Ready()) GTEST_SKIP() << folder.Why();
    Run("create dict A 0");
    FillDict(0, {"да"});
    Run("create compdict C");
    Run("create AML M");
    const std::string dic = folder / "a.dic", cdi = folder / "c.cdi", aml = folder / "m.aml";
    Run("serial dict 0 " + dic);
    Run("serial compdict 0 " + cdi);
    Run("serial AML 0 " + aml);
    const std::string before = ReadBytes(dic) + ReadBytes(cdi) + ReadBytes(aml);
    FillDict(0, {std::string(300000, 'x')});
    Run("create compdict " + std::string(300000, 'y'));
    Run("create AML " + std::string(300000, 'z'));
    folder.Fill();
    EXPECT_EQ(Fail("serial dict 0 " + dic),
              AsUtf8("такая ерунда: не получается. Мы точно не на ДВД пишем?\nна диске нет места"));
    EXPECT_EQ(Fail("serial compdict 1 " + cdi),
              AsUtf8("не сочетается с названием файла\nна диске нет места"));
    EXPECT_EQ(Fail("serial AML 1 " + aml),
              AsUtf8("диск отказывается записывать\nна диске нет места"));
    EXPECT_TRUE(ReadBytes(dic) + ReadBytes(cdi) + ReadBytes(aml) == before);
}

// The two sentences of a text, the word dictionary {Кот}, then {спит}: each
// entry gets its sentences without their full stops (the second begins at
// the blank after the first); a second run doubles them. The 29-byte file of D: да -> {да нет} restores equal.
TEST_F(TextDictionaryCommandsTest, CompatibilityDictionaries) {
    Run("load " + dir.Write("cat.txt", "Кот спит. Кот ест."));
    Run("create compdict сочетания");
    Run("create dict кот 0");
    FillDict(0, {"Кот"});
    NewDict("спит", {"спит"});
    Run("structurize text 0");
    EXPECT_EQ(Fail("produce compdict 0 0 0"), AsUtf8("текст не структурирован"));
    Run("structurize sentence 0");
    EXPECT_EQ(Run("produce compdict 0 0 0"), std::vector<std::string>{});
    Run("produce compdict 0 1 0");
    EXPECT_EQ(w().compatibilityDicts[0]->entries,
              (StringListMap{{"Кот", {"Кот спит", " Кот ест"}}, {"спит", {"Кот спит"}}}));
    Run("produce compdict 0 1 0");
    EXPECT_EQ(w().compatibilityDicts[0]->entries.at("спит").size(), 2u);
    EXPECT_EQ(Run("show compdict 0"), std::vector<std::string>{});
    EXPECT_EQ(GridRows(w().wordForm.CompDict),
              (Rows{{AsUtf8("Кот"), AsUtf8("Кот спит"), "0"},
                    {AsUtf8("Кот"), AsUtf8(" Кот ест"), "0"},
                    {AsUtf8("спит"), AsUtf8("Кот спит"), "1"},
                    {AsUtf8("спит"), AsUtf8("Кот спит"), "1"}}));

    const std::string file = dir.Write("d.cdi", Text("D") + Int32(1) + Text("да") + Int32(1) +
                                                    Text("да нет"));
    EXPECT_EQ(ReadBytes(file).size(), 29u);
    EXPECT_EQ(IssueCommand(w(), ">restore compdict " + file), 1);
    EXPECT_EQ(GridRows(w().fileListForm.CompDict),
              (Rows{{AsUtf8("сочетания"), "2", "0"}, {"D", "1", "1"}}));
    EXPECT_EQ(w().compatibilityDicts[1]->entries, (StringListMap{{"да", {"да нет"}}}));
    Run("serial compdict 1 " + dir.File("again.cdi"));
    EXPECT_TRUE(ReadBytes(dir.File("again.cdi")) == ReadBytes(file));
    // A record cut short fails with the file's name and adds nothing.
    const std::string cut = dir.Write("cut.cdi", ReadBytes(file).substr(0, 20));
    const std::vector<std::string> printed = Enter("restore compdict " + cut);
    ASSERT_GE(printed.size(), 3u);
    EXPECT_EQ(printed[printed.size() - 3], AsUtf8("что-то не вышло"));
    EXPECT_EQ(printed[printed.size() - 2], cut);
    EXPECT_EQ(w().compatibilityDicts.size(), 2u);
}

// The weights as python3 computes them from the stored counts, one line per
// weight: side, phrase, linked phrase, weight with 6 decimals.
std::string PythonWeights(const std::string& amlFile) {
    const std::string command = "python3 " + std::string(TAMR_TEST_DATA) +
                                "/texts/aml_weights.py " + amlFile;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    char buffer[4096];
    for (std::size_t n; pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;)
        out.append(buffer, n);
    return out;
}

std::string OurWeights(const MLNormedAssociativeDict& weights) {
    std::string out;
    for (const auto& [side, map] :
         {std::pair{"rus", &weights.russianWeights}, std::pair{"eng", &weights.englishWeights}})
        for (const auto& [phrase, links] : *map)
            for (const auto& [link, weight] : links) {
                char value[32];
                std::snprintf(value, sizeof value, "%.6f", static_cast<double>(weight));
                out += std::string(side) + "\t" + phrase + "\t" + link + "\t" + value + "\n";
            }
    return out;
}

// The English text and its Russian translation with one inserted paragraph
// and one split in two: every English paragraph finds its Russian paragraph,
// the inserted one and the second half find none. The counts go to the AML
// dictionary, normalisation gives python3's weights, and the aml file goes
// round byte for byte.
TEST_F(TextDictionaryCommandsTest, AlignedParagraphsAndTheirAssociations) {
    Run("load " + Copy("pair_english.txt", "english.txt"));
    Run("load " + Copy("pair_russian.txt", "russian.txt"));
    Run("structurize para 0");
    Run("structurize para 1");
    Run("show eng 0");
    Run("show rus 1");
    // Function words 4 against 1 in paragraphs 2, 5 against 1 in paragraphs 5.
    EXPECT_EQ(Run("check para"),
              AsUtf8(std::vector<std::string>{"несоответствие количества абзацев",
                                              "существенно различаются абзацы под номером 2",
                                              "существенно различаются абзацы под номером 5"}));
    EXPECT_EQ(IssueCommand(w(), ">create AML пары"), 0);
    const std::string empty = dir.File("empty.aml");
    Run("serial AML 0 " + empty);
    EXPECT_TRUE(ReadBytes(empty) == Text("пары") + std::string(16, '\0'));

    EXPECT_EQ(Run("associate AML 0"), std::vector<std::string>{});
    EXPECT_EQ(w().engParagraphMatches, (IntTable{{0}, {1}, {3}, {4}, {6}, {7}, {8}}));
    EXPECT_EQ(w().rusParagraphMatches, (IntTable{{0}, {1}, {}, {2}, {3}, {}, {4}, {5}, {6}}));
    std::vector<std::string> markers;
    for (const auto* edit : {&w().textForm.EngText, &w().textForm.RusText})
        for (const std::string& line : edit->Texts())
            if (line.rfind("[#", 0) == 0) markers.push_back(line);
    EXPECT_EQ(AsUtf8(markers),
              AsUtf8(std::vector<std::string>{
                  "[#0 - 0]", "[#1 - 1]", "[#2 - 3]", "[#3 - 4]", "[#4 - 6]", "[#5 - 7]",
                  "[#6 - 8]", "[#0 - 0]", "[#1 - 1]", "[#2 - не сопоставлен]", "[#3 - 2]",
                  "[#4 - 3]", "[#5 - не сопоставлен]", "[#6 - 4]", "[#7 - 5]", "[#8 - 6]"}));

    // English paragraph 0, "The river runs to the sea.", keeps one phrase,
    // "the river" ("runs to the sea" is left over); its Russian paragraph
    // gives four.
    const MLAssociativeDict& counts = w().amlDicts[0]->associations;
    EXPECT_EQ(counts.englishPhrases.at("the river"),
              (std::pair<std::int32_t, std::map<std::string, std::int32_t>>{
                  1, {{"морю и не", 1}, {"река", 1}, {"спешит то тише то", 1}, {"течёт к", 1}}}));
    EXPECT_EQ(counts.russianPhrases.at("река").second,
              (std::map<std::string, std::int32_t>{{"the river", 1}}));
    EXPECT_EQ(GridRows(w().fileListForm.AML)[0][0], AsUtf8("пары"));

    // A second alignment doubles every count; the weights stay.
    Run("norm AML 0");
    const auto once = w().amlDicts[0]->weights.englishWeights;
    Run("associate AML 0");
    Run("norm AML 0");
    EXPECT_EQ(w().amlDicts[0]->associations.englishPhrases.at("the river").first, 2);
    EXPECT_EQ(w().amlDicts[0]->weights.englishWeights, once);

    const std::string file = dir.File("pairs.aml");
    EXPECT_EQ(Run("serial AML 0 " + file),
              AsUtf8(std::vector<std::string>{"результаты работы ассоциатора сериализованы"}));
    EXPECT_EQ(PythonWeights(file), OurWeights(w().amlDicts[0]->weights));
    EXPECT_EQ(IssueCommand(w(), ">restore AML " + file), 1);
    Run("serial AML 1 " + dir.File("again.aml"));
    EXPECT_TRUE(ReadBytes(dir.File("again.aml")) == ReadBytes(file));

    Run("show AML eng 1");
    EXPECT_EQ(GridRows(w().wordForm.AML)[0].size(), 4u);
    EXPECT_EQ(w().views.shownAmlIndex, 1);
    EXPECT_FALSE(w().views.shownAmlRussian);
    Run("show AML rusnorm 1");
    for (const auto& row : GridRows(w().wordForm.AMLn)) EXPECT_EQ(row[2], "1.000000") << row[0];
}

// One Russian phrase linked to one English phrase, with the weight under the
// Russian phrase stored as the bits `weight` at byte 75, and `links` pairs
// counted for the link of a phrase that occurred in one pair.
std::string AmlFile(std::uint32_t weight, std::uint32_t links = 1) {
    const std::string one = Int32(1);
    return Text("m") + one + Text("р") + one + one + Text("e") + Int32(links) + one + Text("e") +
           one + one + Text("р") + one + one + Text("р") + one + Text("e") + Int32(weight) + one +
           Text("e") + one + Text("р") + Int32(0x3F800000);
}

// Every weight lies in (0, 1]. An aml file with one that is no number or lies
// outside is refused at that weight's byte and adds nothing; so is a link
// counted in more pairs than its phrase, which normalisation would turn into
// a weight above 1. A save never writes a weight its restore would refuse.
TEST_F(TextDictionaryCommandsTest, WeightsOutsideZeroToOneAreRefusedBothWays) {
    const std::string range = "ожидалось число в пределах (0, 1]";
    for (const auto& [bits, reason] : std::vector<std::pair<std::uint32_t, std::string>>{
             {0x7FC00000, "байт 75: значение nan, ожидалось конечное число"},
             {0x7F800000, "байт 75: значение inf, ожидалось конечное число"},
             {0xC0A00000, "байт 75: значение -5, " + range},
             {0x00000000, "байт 75: значение 0, " + range}}) {
        const std::string bad = dir.Write("bad.aml", AmlFile(bits));
        EXPECT_EQ(Enter("restore AML " + bad),
                  AsUtf8(std::vector<std::string>{"параметры корректны.", "что-то не вышло", bad,
                                                  reason}));
    }
    const std::string doubled = dir.Write("doubled.aml", AmlFile(0x3F800000, 2));
    EXPECT_EQ(Enter("restore AML " + doubled),
              AsUtf8(std::vector<std::string>{
                  "параметры корректны.", "что-то не вышло", doubled,
                  "счетчик словосочетания \"р\" меньше счетчика его связи с \"e\", 2 > 1"}));
    EXPECT_TRUE(w().amlDicts.empty());

    const std::string good = dir.Write("good.aml", AmlFile(0x3F000000));
    Run("restore AML " + good);
    ASSERT_EQ(w().amlDicts.size(), 1u);
    const std::string saved = dir.File("saved.aml");
    Run("serial AML 0 " + saved);
    EXPECT_TRUE(ReadBytes(saved) == ReadBytes(good));
    w().amlDicts[0]->weights.englishWeights["e"]["р"] = 1.5f;
    const std::string last = "байт " + std::to_string(ReadBytes(good).size() - 4) + ": ";
    EXPECT_EQ(Enter("serial AML 0 " + saved),
              AsUtf8(std::vector<std::string>{"параметры корректны.", "что-то не вышло", saved,
                                              last + "значение 1.5, " + range}));
    EXPECT_TRUE(ReadBytes(saved) == ReadBytes(good));
}

}  // namespace
