#include "recogniser/small_forms.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "recogniser/recording_sink.h"
#include "speech/temp_dir.h"
#include "support/scripted_file_dialogs.h"
#include "support/scripted_modal.h"

namespace {

using Box = RecordedMessageBoxes::Box;
using Words = std::vector<std::string>;

// The forms as the window builds them: the boxes and dialogs are installed
// only after the forms exist.
struct SmallFormsTest : ::testing::Test, EngineFixture {
    SmallFormsTest() {
        boxes = &recorded;
        dialogs = &scripted;
    }
    SpeechLoader& store = engine->speechLoader;
    ui::MessageBoxes* boxes = nullptr;
    ui::FileDialogs* dialogs = nullptr;
    TLoginF login{*engine, boxes};
    TDForm editor{*engine, dialogs};
    TEnterWordForm enterWord{*engine, boxes};
    RecordedMessageBoxes recorded;
    ScriptedFileDialogs scripted;
};

// Types `text` into the edit and presses `key` on the shown form.
void Press(ui::Form& form, ui::Edit& edit, const std::string& text, char key) {
    form.Show();
    edit.SetText(text);
    edit.KeyPress(key);
}

// The nickname and the pattern word: what each form is given and what it
// does with it.
struct KeyCase {
    const char* what;
    std::string text;
    char key;
    std::vector<Box> boxes;
    bool taken;
};

const std::vector<KeyCase> kKeyCases = {
    {"another key", "спк", 'a', {}, false},
    {"Enter on nothing", "", 13, {{"Не то", "Введите что-нибудь"}}, false},
    {"a path separator", "../спк", 13,
     {{"не годится для имени файла: ../спк", "некорректный ввод"}}, false},
    {"the parent folder", "..", 13, {{"не годится для имени файла: ..", "некорректный ввод"}},
     false},
    {"a control character", "a\tb", 13,
     {{"не годится для имени файла: a\tb", "некорректный ввод"}}, false},
    {"a name", "спк1", 13, {}, true},
    {"a name with a blank", "спк 1", 13, {}, true},
};

TEST_F(SmallFormsTest, TheNicknameIsTakenOnlyOnEnterAndOnlyWhenItCanNameFiles) {
    for (const KeyCase& c : kKeyCases) {
        SCOPED_TRACE(c.what);
        recorded.shown.clear();
        store.nickname = "прежний";
        login.enteredNickname = false;
        char key = c.key;
        Press(login, login.NikEdit, c.text, key);
        EXPECT_EQ(key, c.key);  // the key itself goes on to the edit
        EXPECT_EQ(recorded.shown, c.boxes);
        EXPECT_EQ(store.nickname, c.taken ? c.text : "прежний");
        EXPECT_EQ(login.enteredNickname, c.taken);
        EXPECT_EQ(login.Visible(), !c.taken);
    }
}

TEST_F(SmallFormsTest, ThePatternWordIsTakenOnlyOnEnterAndOnlyWhenItCanNameFiles) {
    for (const KeyCase& c : kKeyCases) {
        SCOPED_TRACE(c.what);
        recorded.shown.clear();
        store.slotWords[4] = "прежнее";
        store.patternWordSet = {"прежнее"};
        engine->currentPattern = 4;
        enterWord.enteredWord = false;
        Press(enterWord, enterWord.WordEdit, c.text, c.key);
        EXPECT_EQ(recorded.shown, c.boxes);
        EXPECT_EQ(store.slotWords[4], c.taken ? c.text : "прежнее");
        // The replaced word stays among the pattern words.
        const std::set<std::string> expected =
            c.taken ? std::set<std::string>{"прежнее", c.text} : std::set<std::string>{"прежнее"};
        EXPECT_EQ(store.patternWordSet, expected);
        EXPECT_EQ(enterWord.enteredWord, c.taken);
        EXPECT_EQ(enterWord.Visible(), !c.taken);
        EXPECT_EQ(store.slotWords[3], "");
    }
}

TEST_F(SmallFormsTest, WithoutBoxesARefusedEntryLeavesTheFormOpen) {
    boxes = nullptr;
    Press(login, login.NikEdit, "", 13);
    Press(enterWord, enterWord.WordEdit, "a/b", 13);
    EXPECT_TRUE(login.Visible());
    EXPECT_TRUE(enterWord.Visible());
    EXPECT_FALSE(login.enteredNickname || enterWord.enteredWord);
}

// "текущий" rebuilds the word list from the slots in use, repeats kept;
// "из файла", the choice at start, leaves it to the file read later.
TEST_F(SmallFormsTest, TheCurrentChoiceRebuildsTheListFromTheSlots) {
    store.slotWords[0] = "a";
    store.slotWords[1] = "b";
    store.slotWords[2] = "a";
    store.slotWords[3] = "c";  // not in use
    engine->patternCount = 3;
    store.currentDictionary = {"x", "y"};

    EXPECT_TRUE(login.FromFileC.Checked());
    EXPECT_FALSE(login.DicFromMemC.Checked());
    Press(login, login.NikEdit, "спк", 13);
    EXPECT_EQ(store.currentDictionary, (Words{"x", "y"}));

    login.DicFromMemC.UserClick();
    EXPECT_FALSE(login.FromFileC.Checked());
    Press(login, login.NikEdit, "спк", 13);
    EXPECT_EQ(store.currentDictionary, (Words{"a", "b", "a"}));

    engine->patternCount = 0;  // no patterns: an empty list
    Press(login, login.NikEdit, "спк", 13);
    EXPECT_TRUE(store.currentDictionary.empty());
}

// Each memo line is one entry as it stands; the file written holds them
// blank-separated, so read back a line of two words gives two and an empty
// line none.
TEST_F(SmallFormsTest, TheEditorWritesTheMemoLinesAndReadsBackWords) {
    TempDir dir;
    editor.Show();
    editor.DicList.AppendLine("да нет");
    editor.DicList.AppendLine("");
    editor.DicList.AppendLine("три");

    scripted.Answer({dir / "list.txt"});
    editor.BitBtn1.Click();  // "Сохранить"
    ASSERT_EQ(scripted.saved.size(), 1u);
    EXPECT_EQ(scripted.saved[0].filterText, "файлы словаря (*.txt)");
    EXPECT_EQ(scripted.saved[0].mask, "*.txt");
    EXPECT_EQ(store.currentDictionary, (Words{"да нет", "", "три"}));
    EXPECT_EQ(FileText(dir / "list.txt"), "да нет  три");
    EXPECT_TRUE(editor.Visible());

    editor.DicList.AppendLine("стёрто при открытии");
    scripted.Answer({dir / "list.txt"});
    editor.DicOpenBtn.Click();  // "Открыть"
    ASSERT_EQ(scripted.opened.size(), 1u);
    EXPECT_EQ(scripted.opened[0].filterText, "файлы словаря (*.txt)");
    EXPECT_EQ(scripted.opened[0].mask, "*.txt");
    EXPECT_EQ(editor.DicList.Lines(), (Words{"да", "нет", "три"}));
    EXPECT_EQ(store.currentDictionary, (Words{"да", "нет", "три"}));
    EXPECT_EQ(store.dictionaryName, dir / "list.txt");

    editor.DicList.AppendLine("четыре");
    editor.CurDicSaveBtn.Click();  // "Закончить"
    EXPECT_EQ(store.currentDictionary, (Words{"да", "нет", "три", "четыре"}));
    EXPECT_FALSE(editor.Visible());
}

// Cancelled dialogs, or no dialogs at all, change nothing: neither the memo
// nor the list nor any file. A list that cannot be read leaves the memo
// showing the list as it was.
TEST_F(SmallFormsTest, TheEditorsCancelledDialogsChangeNothing) {
    TempDir dir;
    store.currentDictionary = {"да"};
    editor.DicList.AppendLine("нет");
    scripted.Cancel();
    editor.DicOpenBtn.Click();
    scripted.Cancel();
    editor.BitBtn1.Click();
    dialogs = nullptr;
    editor.DicOpenBtn.Click();
    editor.BitBtn1.Click();
    EXPECT_EQ(scripted.opened.size() + scripted.saved.size(), 2u);
    EXPECT_EQ(editor.DicList.Lines(), Words{"нет"});
    EXPECT_EQ(store.currentDictionary, Words{"да"});
    EXPECT_EQ(store.dictionaryName, "default");
    EXPECT_TRUE(dir.Entries().empty());

    dialogs = &scripted;
    scripted.Answer({dir / "missing.txt"});
    editor.DicOpenBtn.Click();
    EXPECT_EQ(editor.DicList.Lines(), Words{"да"});
    EXPECT_EQ(store.dictionaryName, "default");
}

// The memo is not filled when the editor opens, so leaving it at once after
// the first opening empties the word list.
TEST_F(SmallFormsTest, FinishingAnUntouchedEditorEmptiesTheList) {
    store.currentDictionary = {"да", "нет"};
    ScriptedModalShows modal;
    modal.On("DForm", [&](ui::Form&) { editor.CurDicSaveBtn.Click(); });
    modal.ShowModal(editor);
    EXPECT_TRUE(store.currentDictionary.empty());
    EXPECT_FALSE(editor.Visible());
}

}  // namespace
