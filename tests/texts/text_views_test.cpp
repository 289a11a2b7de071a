#include "texts/text_views.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "console/workspace.h"
#include "support/failure_of.h"
#include "support/text.h"
#include "texts/structurizer.h"
#include "texts/tamr_agregate.h"
#include "texts/tamr_code_pager.h"
#include "texts/text_files.h"
#include "texts/text_handlers.h"

namespace {

class TextViewsTest : public ::testing::Test {
  protected:
    TextViewsTest() {
        CreateWorkTextList(workspace);
        workspace.codePager = MakeOwned<Tamr_CodePager>();
        workspace.structurizer = MakeOwned<Structurizer>();
    }

    // Appends a text built from the bytes, split into paragraphs, and
    // returns its index.
    std::int32_t AddText(const std::string& bytes) {
        auto text = std::make_unique<Tamr_Buffer>();
        SetText(*text, bytes);
        Structurizer().ExtractParagraphs(*text, nullptr);
        workspace.workTextList->Add(std::move(text));
        return workspace.workTextList->Count() - 1;
    }

    Workspace workspace;
    TTextForm& form = workspace.textForm;
};

// Three paragraphs: one line each, the second indented by a tab.
const std::string kThree = "Раз.\r\n\r\nДва.\r\n\tТри";

TEST_F(TextViewsTest, ShowTextDrawsOneLinePerCarriageReturn) {
    const std::int32_t index = AddText("ab\r\ncd");
    ShowText(workspace, index);
    EXPECT_EQ(form.Text.Texts(), (std::vector<std::string>{"ab", "cd"}));
    EXPECT_EQ(workspace.textViewLineStarts, (std::vector<std::int32_t>{0, 0, 2}));
    EXPECT_EQ(workspace.views.shownTextIndex, index);
    EXPECT_EQ(form.TextContain.ActivePage(), TTextForm::kText);
    EXPECT_TRUE(form.Visible());

    EXPECT_EQ(FailureOf([&] { ShowText(workspace, 1); }), "incorrect index 1");
    EXPECT_EQ(workspace.views.shownTextIndex, index);
}

TEST_F(TextViewsTest, PairedViewsMarkTheParagraphsWithTheirPartners) {
    const std::int32_t index = AddText(kThree);
    ASSERT_EQ(workspace.workTextList->At(index).paragraphs.size(), 3u);
    ShowRussianText(workspace, index, false);
    EXPECT_EQ(AsUtf8(form.RusText.Texts()),
              AsUtf8({"[#0 - ]", "Раз.", "", "[#1 - ]", "Два.", "[#2 - ]", "\tТри"}));
    EXPECT_EQ(form.BiTextStatus.Panels()[4].text, "3");
    EXPECT_EQ(workspace.views.shownRusTextIndex, index);
    EXPECT_EQ(form.TextContain.ActivePage(), TTextForm::kPairedTexts);

    // After an alignment: paired, unpaired, and a paragraph the pairing
    // (made for other texts) does not reach.
    workspace.rusParagraphMatches = {{4, 1}, {}};
    workspace.engParagraphMatches = {{0}};
    ShowRussianText(workspace, index, true);
    EXPECT_EQ(AsUtf8(form.RusText.Texts()), AsUtf8({"[#0 - 4]", "Раз.", "", "[#1 - не сопоставлен]",
                                                    "Два.", "[#2 - ]", "\tТри"}));
    ShowEnglishText(workspace, index, true);
    EXPECT_EQ(form.EngText.Texts()[0], "[#0 - 0]");
    EXPECT_EQ(form.BiTextStatus.Panels()[1].text, "3");

    // Showing past the last text fails before the pairing is touched.
    EXPECT_EQ(FailureOf([&] { ShowEnglishText(workspace, 1, false); }), "incorrect buffer index");
    EXPECT_EQ(FailureOf([&] { ShowRussianText(workspace, -1, false); }), "incorrect index -1");
    EXPECT_EQ(workspace.rusParagraphMatches.size(), 2u);
    ShowRussianText(workspace, index, false);
    EXPECT_TRUE(workspace.rusParagraphMatches.empty());
    EXPECT_TRUE(workspace.engParagraphMatches.empty());
}

TEST_F(TextViewsTest, RegenerationRebuildsTheTextFromTheEditedLines) {
    const std::int32_t index = AddText(kThree);
    ShowRussianText(workspace, index, false);
    Tamr_Buffer& text = workspace.workTextList->At(index);
    text.wordSets.push_back(std::make_unique<WordSet>("уйдет"));
    std::vector<std::string> edited = form.RusText.Texts();
    edited[1] = "Раз, и";                    // edited
    edited.insert(edited.begin() + 2, "x");  // one character: lost
    edited.insert(edited.begin() + 3, "ещё раз.");
    form.RusText.SetTexts(edited);
    workspace.rusParagraphMatches = {{1}};

    RegenerateText(workspace, index, form.RusText, true);
    EXPECT_EQ(AsUtf8(WindowBytes(text)),
              AsUtf8(std::string("\n\rРаз, иещё раз.\n\rДва.\n\r\tТри") + '\0'));
    EXPECT_TRUE(text.wordSets.empty());
    EXPECT_TRUE(workspace.rusParagraphMatches.empty());
    // A marker becomes a line feed and a carriage return, which after a full
    // stop is no paragraph end; the tab still starts one. Each paragraph
    // starts at the break before it.
    EXPECT_EQ(text.paragraphs, (std::vector<LWord>{{1, 23, 0}, {24, 25, 0}}));
    EXPECT_EQ(AsUtf8(form.RusText.Texts()),
              AsUtf8({"[#0 - ]", "", "Раз, иещё раз.", "Два.", "[#1 - ]", "\tТри"}));
    // The texts page of the objects window was rewritten: it shows so when
    // the window is opened.
    workspace.fileListForm.Show();
    EXPECT_EQ(workspace.fileListForm.Pages.ActivePage(), TFileListForm::kTexts);
    EXPECT_EQ(workspace.fileListForm.FileList.RowCount(), 3);
}

}  // namespace
