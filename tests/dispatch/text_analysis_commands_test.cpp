/*
 * Runs the text-analysis commands of TextSessionTest on small Russian texts and checks the word
 * sets, grids and highlighted view they leave. The commands cover proper names classified by
 * dictionaries and gathered into people, vehicle marks gathered into vehicles, the fixed symbol
 * sets, filtering one text into another through a symbol set, and suffix extraction. Each test
 * keeps the order the commands need: load, structure by words, create dictionaries and
 * sub-objects, then detect. Refusals are checked through Fail's reason line. Highlighted reads
 * colour and weight back from the RichEdit, so the view is checked as drawn, not only as stored.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "text_session.h"
#include "texts/name_dicts.h"
#include "texts/word_set.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

class TextAnalysisCommandsTest : public TextSessionTest {
  protected:
    // The characters of the text view drawn in lime and bold, line by line.
    std::vector<std::string> Highlighted() {
        const ui::RichEdit& edit = w().textForm.Text;
        std::vector<std::string> marked;
        for (std::size_t line = 0; line < edit.Lines().size(); ++line) {
            std::string run;
            const std::string& text = edit.Lines()[line].text;
            // The loop runs one column past the end of each line, so a run that reaches the line's
            // end is flushed there and runs never join across lines.
            for (std::size_t column = 0; column <= text.size(); ++column) {
                const ui::RichEdit::Look look = edit.LookAt(line, column);
                // Only pure lime together with bold counts; either one alone ends the current run.
                if (column < text.size() && look.colour == 0x00FF00 && look.bold) {
                    run += text[column];
                } else if (!run.empty()) {
                    marked.push_back(AsUtf8(run));
                    run.clear();
                }
            }
        }
        return marked;
    }
};

// Proper names of a Russian text classified with the name dictionaries, then
// gathered into people; the text view shows exactly the words of the people
// in lime and bold (on the second line past the line feed that is not
// drawn), never the initials, which name no person.
TEST_F(TextAnalysisCommandsTest, PeopleOfARussianText) {
    Run("load " + Copy("people.txt", "people.txt"));
    Run("structurize text 0");
    // The commands below refer to these dictionaries by creation order, 0 to 4: name, surname and
    // patronymic dictionaries, then the two passed to detect names.
    NewDict("имена", {"Иван", "Анна", "Анну"});
    NewDict("фамилии", {"Сидоров", "Королёву"});
    NewDict("отчества", {"Петрович"});
    NewDict("подтвердить", {"Москву"});
    NewDict("пропустить", {"Вчера", "Потом"});
    Run("create set 0 имена");
    Run("create human 0 люди");
    Run("assign human name 0 0 0");
    Run("assign human surname 0 0 1");
    Run("assign human patr 0 0 2");
    // With 1 in the last place the detector refuses; with 0 it runs and prints nothing.
    EXPECT_EQ(Fail("detect names 0 0 3 4 1"), AsUtf8("детектор требует назвать имена"));
    EXPECT_EQ(Run("detect names 0 0 3 4 0"), std::vector<std::string>{});
    auto row = [](const char* word, const char* type, const char* count, int n) {
        return std::vector<std::string>{AsUtf8(word), type, count, std::to_string(n)};
    };
    // Rows are sorted by word, one per entry, with type, count and row number: the single-letter
    // initials come out as human names, the word from the fourth dictionary only as a name, and
    // the surname found twice has count 2.
    EXPECT_EQ(GridRows(w().wordForm.WordSet),
              (Rows{row("Анна", "human name", "1", 0), row("Анну", "human name", "1", 1),
                    row("И", "human name", "1", 2), row("Иван", "human name", "1", 3),
                    row("Королёву", "human name", "1", 4), row("Москву", "name", "1", 5),
                    row("П", "human name", "1", 6), row("Петрович", "human name", "1", 7),
                    row("Сидоров", "human name", "2", 8)}));
    const WordSet& names = *texts().At(0).wordSets[0];
    // Entries also keep a subtype, compared as the numbers stored.
    EXPECT_EQ(names.entries.at("Петрович").subtype, 3);
    EXPECT_EQ(names.entries.at("И").subtype, 0);

    EXPECT_EQ(Run("detect humans 0 0 0"), std::vector<std::string>{});
    // detect humans fills the text's first people dictionary from the name set.
    const std::vector<HumanName>& people = texts().At(0).peopleDicts[0]->people;
    ASSERT_FALSE(people.empty());
    // The first entry, Анна, stands alone after a comma: a person of its own,
    // whose empty surname and patronymic then agree with later candidates.
    EXPECT_EQ(people[0].firstName, "Анна");
    EXPECT_EQ(people[0].surname + people[0].patronymic, "");
    EXPECT_EQ(people[0].wordIndices.front(), 26);
    // Row 1 of the people grid holds this person: first name, empty surname and patronymic, and
    // index 0.
    EXPECT_EQ(GridRow(w().wordForm.HumanSet, 1), (std::vector<std::string>{AsUtf8("Анна"), "", "", "0"}));
    // The full name of the first line is found, at Иван's span.
    const auto full = std::find_if(people.begin(), people.end(), [](const HumanName& person) {
        // Matching all three parts finds the person built from the full name of the first line.
        return person.firstName == "Иван" && person.surname == "Сидоров" &&
               person.patronymic == "Петрович";
    });
    ASSERT_NE(full, people.end());
    EXPECT_EQ(full->wordIndices.front(), 1);
    // The highlighted runs come in text order; no initial appears among them.
    EXPECT_EQ(Highlighted(), AsUtf8(std::vector<std::string>{"Иван", "Петрович", "Сидоров", "Анну",
                                                              "Королёву", "Сидоров", "Анна"}));
    // Detection leaves people list 0 as the one shown.
    EXPECT_EQ(w().views.shownHumanSetIndex, 0);

    // Each run adds the people again.
    const std::size_t once = people.size();
    Run("detect humans 0 0 0");
    // Nothing is merged with the earlier run: the list only grows.
    EXPECT_GT(texts().At(0).peopleDicts[0]->people.size(), once);
    // Only one set and one people list exist, so an index of 1 is refused here and in show human.
    EXPECT_EQ(Fail("detect humans 0 1 0"), AsUtf8("помехи на линии. Сигнал не принят"));
    EXPECT_EQ(Fail("show human 0 1"), AsUtf8("какое-то недоразумение!"));
}

// Numbers (a run of capitals and digits with a "-" inside), makes and kinds
// are marked; each mark becomes a vehicle completed from its neighbours, up
// to the first separator on each side.
TEST_F(TextAnalysisCommandsTest, VehiclesOfARussianText) {
    Run("load " + Copy("vehicles.txt", "vehicles.txt"));
    // Only one text is loaded, so text index 1 is refused before the dictionaries or structure
    // matter.
    EXPECT_EQ(Fail("detect transportID 1 0 0 0"), AsUtf8("индекс текста зашкаливает"));
    NewDict("виды", {"автомобиль", "грузовик"});
    NewDict("марки", {"ВАЗ", "КамАЗ"});
    NewDict("цвета", {"красный", "синий"});
    Run("create set 0 транспорт");
    Run("create transport in text 0 машины");
    // Detection needs the word structure and refuses before structurize.
    EXPECT_EQ(Fail("detect transportID 0 0 0 1"),
              AsUtf8("unstructurized garbage in. Will be garbage out?"));
    Run("structurize text 0");
    // The three dictionaries made above are passed by their creation order.
    EXPECT_EQ(Run("detect transportID 0 0 0 1"),
              AsUtf8(std::vector<std::string>{"весь транспорт под наблюдением"}));
    const WordSet& marks = *texts().At(0).wordSets[0];
    using Entry = std::pair<const std::string, wordInfo>;
    // Marks are keyed by word in sorted order, each with its kind, subtype 0 and word spans; the
    // hyphened number spans words 5 to 7 and overlaps the make mark starting at the same word.
    EXPECT_EQ(std::vector<Entry>(marks.entries.begin(), marks.entries.end()),
              (std::vector<Entry>{{"А123ВС", {kVehicleNumberWord, 0, {{11, 13}}}},
                                  {"ВАЗ", {kVehicleMakeWord, 0, {{5, 5}}}},
                                  {"ВАЗ-2106", {kVehicleNumberWord, 0, {{5, 7}}}},
                                  {"КамАЗ", {kVehicleMakeWord, 0, {{20, 20}}}},
                                  {"автомобиль", {kVehicleKindWord, 0, {{4, 4}, {25, 25}}}},
                                  {"грузовик", {kVehicleKindWord, 0, {{19, 19}}}}}));

    // The second index, 1, names no set.
    EXPECT_EQ(Fail("detect transport 0 1 0 2"),
              AsUtf8("подобъект с таким индексом существует только в воображении"));
    EXPECT_EQ(Run("detect transport 0 0 0 2"),
              AsUtf8(std::vector<std::string>{"весь транспорт опознан и описан"}));
    EXPECT_EQ(Run("show transport 0 0"), std::vector<std::string>{});
    auto row = [](const char* kind, const char* make, const char* number, const char* colour,
                  const char* word) {
        return AsUtf8(std::vector<std::string>{kind, make, number, colour, word});
    };
    // Rows follow the sorted order of the marks, each with the index of its first word; neighbours
    // fill in kind, make and colour, while the number at word 11 gets none of them.
    EXPECT_EQ(GridRows(w().wordForm.Transport),
              (Rows{row("", "", "А123ВС", "", "11"), row("автомобиль", "ВАЗ", "", "красный", "5"),
                    row("автомобиль", "", "ВАЗ-2106", "красный", "5"),
                    row("грузовик", "КамАЗ", "", "синий", "20"),
                    row("автомобиль", "ВАЗ", "", "красный", "4"),
                    row("грузовик", "КамАЗ", "", "синий", "19")}));
    EXPECT_EQ(Highlighted(),
              AsUtf8(std::vector<std::string>{"автомобиль", "ВАЗ", "А", "грузовик", "КамАЗ"}));
    // Another vehicle-list index shows nothing and is no failure.
    EXPECT_EQ(Run("show transport 0 -1"), std::vector<std::string>{});
}

TEST_F(TextAnalysisCommandsTest, SymbolSetsExclusionAndSuffixes) {
    // Each line is a character and its byte code, ordered by code: 66 letters, first at 168 and
    // last at 255.
    const std::vector<std::string> russian = Run("introduce symbolset 0");
    ASSERT_EQ(russian.size(), 66u);
    EXPECT_EQ(russian.front(), AsUtf8("'Ё' 168"));
    EXPECT_EQ(russian.back(), AsUtf8("'я' 255"));
    const std::vector<std::string> marks = Run("introduce symbolset 1");
    // The second set holds 100 characters, starting at '!', 33.
    ASSERT_EQ(marks.size(), 100u);
    EXPECT_EQ(marks.front(), "'!' 33");
    // Byte 152, no character of the code page, shows as the replacement
    // character between its neighbours.
    const auto at152 = std::find(marks.begin(), marks.end(), "'\xEF\xBF\xBD' 152");
    ASSERT_NE(at152, marks.end());
    EXPECT_EQ(*(at152 - 1), AsUtf8("'—' 151"));
    EXPECT_EQ(*(at152 + 1), AsUtf8("'™' 153"));
    EXPECT_EQ(Fail("introduce symbolset 2"), AsUtf8("несуществующий тип множества"));

    // The explicit length of 17 keeps the bytes after the embedded NUL, which a plain literal
    // would cut off.
    Run("load " + dir.Write("source.txt", std::string("Кот 12, dog!\0ёж\r\n", 17)));
    Run("load " + dir.Write("target.txt", "x"));
    // Removing set 0 drops the five letters, 17 − 5 = 12 bytes; spaces, digits, punctuation, the
    // NUL and the line end stay.
    Run("exclude from text 0 1 0");
    EXPECT_EQ(WindowBytes(texts().At(1)), std::string(" 12, dog!\0\r\n", 12));
    // The target is detached from its file and named after the filter, so its grid row shows no
    // path.
    EXPECT_EQ(texts().At(1).attachedPath(), "");
    EXPECT_EQ(texts().At(1).algorithmName,
              "фильтрация символов, исключаются 0. Символы русского алфавита (строчные и прописные)");
    EXPECT_EQ(GridRow(w().fileListForm.FileList, 2)[0], "");
    // Set 1 removes the two digits, the comma and '!', 17 − 4 = 13 bytes; both spaces around the
    // removed number remain.
    Run("exclude from text 0 1 1");
    EXPECT_EQ(WindowBytes(texts().At(1)), std::string("Кот  dog\0ёж\r\n", 13));
    EXPECT_EQ(Fail("exclude from text 0 1 2"),
              AsUtf8("ExcludeFilter: несуществующий тип множества"));
    EXPECT_EQ(Fail("exclude from text 0 0 1"),
              AsUtf8("ExcludeFilter: источник и приемник должны быть разными текстами"));
    // Neither filter nor the refused calls change the source, still 17 bytes.
    EXPECT_EQ(texts().At(0).fileSize(), 17);

    Run("load " + dir.Write("cat.txt", "кота кита"));
    // The third loaded text, index 2, gets set 0.
    Run("create set 2 окончания");
    EXPECT_EQ(Fail("extract suffixes from text 2 0 2"),
              AsUtf8("PatternExtraсtor: требуется структуризовать текст по словам"));
    Run("structurize text 2");
    for (const char* maxLength : {"0", "-1"})
        EXPECT_EQ(Fail(std::string("extract suffixes from text 2 0 ") + maxLength),
                  AsUtf8("PatternExtraсtor: наибольшее количество символов в последовательности "
                         "должно быть >0"));
    // Set index 1 does not exist in text 2.
    EXPECT_EQ(Fail("extract suffixes from text 2 1 2"),
              AsUtf8("PatternExtractor: неверный индекс выборки"));
    // With length 2 each word gives its one- and two-letter suffixes; both words end in the same
    // two letters, so each suffix has spans at words 0 and 1.
    Run("extract suffixes from text 2 0 2");
    const WordSet& endings = *texts().At(2).wordSets[0];
    EXPECT_EQ(endings.entries,
              (std::map<std::string, wordInfo>{{"а", {kSequenceWord, 0, {{0, 0}, {1, 1}}}},
                                               {"та", {kSequenceWord, 0, {{0, 0}, {1, 1}}}}}));
    // A second run adds to the same set, so the two-letter suffix now has four spans; length 9
    // adds longer suffixes and whole words, each at its own word.
    Run("extract suffixes from text 2 0 9");
    EXPECT_EQ(endings.entries.at("та").positions.size(), 4u);
    EXPECT_EQ(endings.entries.at("кота"), (wordInfo{kSequenceWord, 0, {{0, 0}}}));
    EXPECT_EQ(endings.entries.at("ита"), (wordInfo{kSequenceWord, 1, {{1, 1}}}));
}

}  // namespace
