#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/form.h"
#include "ui/list_box.h"
#include "ui/memo.h"
#include "ui/string_grid.h"

namespace {

TEST(Memo, TellsObserversWhatChanged) {
    ui::Memo memo("memo");
    std::vector<ui::Change> seen;
    const int token =
        memo.Subscribe([&](ui::Control&, ui::Change change) { seen.push_back(change); });

    memo.SetLastLine(">");  // an empty memo gains its first line
    memo.AppendLine("second");
    memo.SetLastLine(">help");
    memo.MoveCaretToEnd();
    memo.SetVisible(false);
    memo.SetVisible(false);  // no change, no news
    memo.Clear();
    memo.Unsubscribe(token);
    memo.AppendLine("unseen");

    EXPECT_EQ(seen, (std::vector<ui::Change>{ui::Change::Appended, ui::Change::Appended,
                                             ui::Change::LastLine, ui::Change::Caret,
                                             ui::Change::Visibility, ui::Change::Content}));
    EXPECT_EQ(memo.Lines(), std::vector<std::string>{"unseen"});
}

// Lines of many lengths, one longer than a block of the memo's storage and
// empty ones among them, come back whole and in order, the last one edited.
TEST(Memo, KeepsEveryLineWholeAcrossItsStorageBlocks) {
    ui::Memo memo("memo");
    std::vector<std::string> expected;
    for (int i = 0; i < 20000; ++i) {
        const auto letter = static_cast<char>('a' + i % 26);
        expected.push_back(i == 7000 ? std::string(3 << 20, 'x') : std::string(i % 37, letter));
        memo.AppendLine(expected.back());
    }
    memo.SetLastLine(">typed");
    expected.back() = ">typed";
    EXPECT_EQ(memo.Lines(), expected);
    ASSERT_EQ(memo.LineCount(), expected.size());
    for (std::size_t i : {std::size_t{0}, std::size_t{6999}, std::size_t{7000}, std::size_t{7001},
                          expected.size() - 2, expected.size() - 1})
        EXPECT_EQ(memo.Lines()[i], expected[i]) << i;
    memo.Clear();
    memo.AppendLine("again");
    EXPECT_EQ(memo.Lines(), std::vector<std::string>{"again"});
}

TEST(Memo, CaretStandsAfterTheLastCharacter) {
    ui::Memo memo("memo");
    memo.AppendLine("first");
    memo.AppendLine(">abc");
    memo.MoveCaretToEnd();
    EXPECT_EQ(memo.CaretPosition().line, 1u);
    EXPECT_EQ(memo.CaretPosition().column, 4u);
    memo.MoveCaretToStart();
    EXPECT_EQ(memo.CaretPosition().line, 0u);
    EXPECT_EQ(memo.CaretPosition().column, 0u);
}

TEST(Memo, ProtectedOutputLeavesTheUserOnlyTheTypedLine) {
    ui::Memo memo("memo");
    memo.SetProtectedOutput(true);
    memo.AppendLine("команда выполнена");
    memo.AppendLine(">");
    using Caret = ui::Memo::Caret;
    EXPECT_EQ(memo.InputStart().line, 1u);
    EXPECT_EQ(memo.InputStart().column, 1u);

    // Typing keeps the prompt the program wrote; the user's part may change.
    memo.SetTypedText("help");
    EXPECT_EQ(memo.LastLine(), ">help");
    EXPECT_EQ(memo.TypedText(), "help");
    EXPECT_EQ(memo.InputStart().column, 1u);
    EXPECT_TRUE(memo.MayEdit(Caret{1, 1}, Caret{1, 5}));
    EXPECT_TRUE(memo.MayEdit(Caret{1, 5}, Caret{1, 5}));
    // The prompt, older lines and a range reaching into them may not.
    EXPECT_FALSE(memo.MayEdit(Caret{1, 0}, Caret{1, 1}));
    EXPECT_FALSE(memo.MayEdit(Caret{0, 3}, Caret{0, 4}));
    EXPECT_FALSE(memo.MayEdit(Caret{0, 16}, Caret{1, 2}));

    // What the program prints next is protected in turn.
    memo.AppendLine(">show");
    EXPECT_EQ(memo.InputStart().column, 5u);
    EXPECT_EQ(memo.TypedText(), "");
    memo.SetLastLine(">");
    EXPECT_EQ(memo.InputStart().column, 1u);

    ui::Memo free("free");
    free.AppendLine("text");
    EXPECT_TRUE(free.MayEdit(Caret{0, 0}, Caret{0, 4}));
}

TEST(Form, ClosingHidesUnlessTheHandlerDecidesOtherwise) {
    ui::Form form("form", "Form", 0, 0, 100, 100);
    form.Show();
    form.Close();
    EXPECT_FALSE(form.Visible());

    form.Show();
    bool asked = false;
    form.OnClose = [&] { asked = true; };
    form.Close();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(form.Visible());
}

TEST(StringGrid, TheUsersKeysAndMovesPassItsHandlers) {
    ui::StringGrid grid("grid", 3, 2);
    EXPECT_FALSE(grid.Editable());
    char key = 'a';
    grid.KeyPress(key);
    EXPECT_TRUE(grid.SelectCell(1, 1));  // no handlers: everything passes
    EXPECT_EQ(key, 'a');

    std::vector<std::pair<int, int>> moves;
    grid.OnKeyPress = [](char& typed) {
        if (typed < '0' || typed > '9') typed = 0;
    };
    grid.OnSelectCell = [&](int column, int row, bool& allow) {
        moves.emplace_back(column, row);
        allow = row > 0;
    };
    grid.KeyPress(key);
    EXPECT_EQ(key, 0);
    char digit = '7';
    grid.KeyPress(digit);
    EXPECT_EQ(digit, '7');
    EXPECT_FALSE(grid.SelectCell(2, 0));
    EXPECT_TRUE(grid.SelectCell(0, 1));
    EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{2, 0}, {0, 1}}));
}

TEST(Form, StatedBoundsAreFittedInsideTheScreen) {
    const ui::Bounds screen{0, 0, 1280, 1024};
    struct Case {
        ui::Bounds stated;
        ui::Bounds fitted;
    };
    const Case cases[] = {
        {{0, 202, 806, 298}, {0, 202, 806, 298}},       // inside: as stated
        {{-3, 536, 894, 211}, {0, 536, 894, 211}},      // a little to the left
        {{1100, 900, 300, 300}, {980, 724, 300, 300}},  // past the right and bottom
        {{10, 10, 2000, 1100}, {0, 0, 1280, 1024}},     // larger than the screen
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ui::FittedBounds(c.stated, screen), c.fitted) << c.stated.left;
    }
    // A screen area that does not start at the corner (a panel on top).
    EXPECT_EQ(ui::FittedBounds({0, 0, 100, 100}, {0, 30, 1280, 994}),
              (ui::Bounds{0, 30, 100, 100}));
}

// The stated place is dropped, the size kept; an area with a panel on its
// left and top moves the middle with it.
TEST(Form, CentredBoundsStandInTheMiddleOfTheArea) {
    struct Case {
        ui::Bounds stated;
        ui::Bounds available;
        ui::Bounds centred;
    };
    const Case cases[] = {
        {{0, 0, 425, 385}, {0, 0, 1280, 1024}, {427, 319, 425, 385}},
        {{100, 50, 640, 280}, {0, 0, 1280, 1024}, {320, 372, 640, 280}},
        {{0, 0, 401, 301}, {64, 30, 1216, 994}, {471, 376, 401, 301}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ui::CentredBounds(c.stated, c.available), c.centred) << c.stated.width;
    }
}

TEST(Control, AnObserverMayUnsubscribeWhileBeingTold) {
    ui::ListBox list("list");
    int first = 0, second = 0;
    int token = 0;
    token = list.Subscribe([&](ui::Control&, ui::Change) {
        ++first;
        list.Unsubscribe(token);
    });
    list.Subscribe([&](ui::Control&, ui::Change) { ++second; });
    list.AddItem("a");
    list.AddItem("b");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(list.Items(), (std::vector<std::string>{"a", "b"}));
}

// An observer may also unsubscribe others and subscribe new ones: one
// unsubscribed by an observer told before it is not told, one subscribed
// meanwhile only from the next change on.
TEST(Control, AnObserverMayChangeTheOtherObserversWhileBeingTold) {
    ui::Memo memo("memo");
    std::vector<std::string> told;
    int second = 0;
    int late = 0;
    int first = 0;
    first = memo.Subscribe([&](ui::Control& control, ui::Change) {
        told.push_back("first");
        control.Unsubscribe(first);
        control.Unsubscribe(second);
        late = control.Subscribe([&](ui::Control&, ui::Change) { told.push_back("late"); });
        told.push_back("first still runs");
    });
    second = memo.Subscribe([&](ui::Control&, ui::Change) { told.push_back("second"); });
    memo.AppendLine("a");
    memo.AppendLine("b");
    memo.Unsubscribe(late);
    memo.AppendLine("c");
    EXPECT_EQ(told, (std::vector<std::string>{"first", "first still runs", "late"}));
}

TEST(Form, StartsHiddenAndAsksForFocus) {
    ui::Form form("F", "caption", 1, 2, 3, 4);
    EXPECT_FALSE(form.Visible());
    bool focus = false;
    form.Subscribe([&](ui::Control&, ui::Change change) { focus |= change == ui::Change::Focus; });
    form.TakeFocus();
    EXPECT_TRUE(focus);
    form.Show();
    EXPECT_TRUE(form.Visible());
}

}  // namespace
