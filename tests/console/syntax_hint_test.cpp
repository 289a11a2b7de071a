/*
 * Tests the console's syntax hint. The Hint helper types a line, clears the help form's output,
 * asks the console for its hint and returns the printed lines as UTF-8. One test checks that a
 * known or incomplete command lists the parameters still to be typed. The other checks that a word
 * shared by several commands lists every candidate.
 */
#include "console_fixture.h"

namespace {

class SyntaxHintTest : public ConsoleTest {
  protected:
    // Clearing the output after typing and before asking means only the hint's lines are returned,
    // not anything the typing itself printed.
    std::vector<std::string> Hint(const std::string& line) {
        Type(line);
        workspace.helpForm.Out.Clear();
        console().ShowSyntaxHint();
        return AsUtf8(workspace.helpForm.Out.Lines());
    }
};

TEST_F(SyntaxHintTest, ListsWhatIsStillToBeTyped) {
    struct Case {
        std::string line;
        std::vector<std::string> hint;
    };
    // An empty line and an unknown word give the same prompt. A command typed out in full ("delete
    // from files 3") expects no hint lines at all.
    const Case cases[] = {
        {"", {"введите команду"}},
        {"nonsense", {"введите команду"}},
        {"exit", {"exit [токен] завершение работы"}},
        {"show textlist", {"list_index [числовой параметр] индекс списка"}},
        {"load speech",
         {"file_name [строковой параметр] имя звукового файла",
          "speechfilelist_index [числовой параметр] индекс списка звуковых файлов",
          "speechfile_index [числовой параметр] индекс объекта звукового файла"}},
        {"delete from files 3", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Hint(c.line), AsUtf8(c.hint)) << c.line;
    }
}

TEST_F(SyntaxHintTest, ListsTheCandidatesWithTheWordThatTellsThemApart) {
    // A word that matches nothing after "show" gives the same 44 candidates as "show" alone, so
    // the hint falls back to the last word that was recognised.
    for (const std::string line : {"show", "show nosuchword"}) {
        const std::vector<std::string> hint = Hint(line);
        ASSERT_EQ(hint.size(), 44u) << line;
        EXPECT_EQ(hint[0], AsUtf8("show textlist  - просмотреть тексты в списке текстов")) << line;
    }
    const std::vector<std::string> set = Hint("set");
    ASSERT_EQ(set.size(), 82u);
    EXPECT_EQ(set.front(), AsUtf8("set metric  - установить параметр метрики Величко-Загоруйко"));
    // A path where a keyword may stand: the hint names the words expected there.
    EXPECT_EQ(Hint("load /tmp/x.txt"), Hint("load"));
    // The three load candidates are expected in this order, one line each.
    EXPECT_EQ(Hint("load"), AsUtf8(std::vector<std::string>{
                                "load file  - загрузить текст",
                                "load speech  - загрузить звуковой файл в объект звукового файла",
                                "load image  - загрузить картинку в объект файла изображения"}));
}

}  // namespace
