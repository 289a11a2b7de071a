#include "texts/text_views.h"

#include <algorithm>
#include <string>

#include "console/failure.h"
#include "console/workspace.h"
#include "texts/structurizer.h"
#include "texts/tamr_agregate.h"
#include "texts/text_handlers.h"

namespace {

// What a marker says about paragraph `paragraph`: nothing without a pairing
// (or without an entry for it), "не сопоставлен" for a paragraph paired with
// none, else the first paragraph it is paired with.
std::string PairedWith(const std::vector<std::vector<std::int32_t>>& pairing,
                       std::int32_t paragraph) {
    if (pairing.empty() || static_cast<std::size_t>(paragraph) >= pairing.size()) return {};
    const std::vector<std::int32_t>& paired = pairing[static_cast<std::size_t>(paragraph)];
    return paired.empty() ? "не сопоставлен" : std::to_string(paired.front());
}

void ShowPairedText(Workspace& workspace, std::int32_t textIndex, bool keepPairing, bool russian) {
    if (textIndex >= workspace.workTextList->Count()) throw Failure("incorrect buffer index");
    Tamr_Buffer& text = workspace.workTextList->At(textIndex);
    if (!keepPairing) {
        workspace.engParagraphMatches.clear();
        workspace.rusParagraphMatches.clear();
    }
    TTextForm& form = workspace.textForm;
    ui::RichEdit& edit = russian ? form.RusText : form.EngText;
    form.Show();
    edit.Clear();
    form.TextContain.SetActivePage(TTextForm::kPairedTexts);
    form.TakeFocus();
    renderTextLines(workspace, textIndex, edit,
                    russian ? workspace.rusViewLineStarts : workspace.engViewLineStarts, true,
                    russian ? Pairing::kRussian : Pairing::kEnglish);
    (russian ? workspace.views.shownRusTextIndex : workspace.views.shownEngTextIndex) = textIndex;
    form.BiTextStatus.SetText(russian ? 4 : 1, std::to_string(text.paragraphs.size()));
}

// Whether a byte ends a drawn line, given its neighbours: a carriage return
// does, and so does a line feed standing alone (the line end of Linux
// texts); a line feed beside a carriage return is part of that line end.
// Only the display follows this; the text's bytes stay as they are.
bool EndsLine(char previous, char c, char next) {
    return c == '\r' || (c == '\n' && previous != '\r' && next != '\r');
}

// The byte after `p`, 0 past the end.
char NextByte(Tamr_Buffer& text, std::int32_t p) {
    return p + 1 < text.fileSize() ? text.charAt(p + 1) : '\0';
}

}  // namespace

void renderTextLines(Workspace& workspace, std::int32_t textIndex, ui::RichEdit& edit,
                     std::vector<std::int32_t>& lineStarts, bool markers, Pairing pairing) {
    Tamr_Buffer& text = workspace.workTextList->At(textIndex);
    const std::vector<std::vector<std::int32_t>>* pairs =
        pairing == Pairing::kRussian   ? &workspace.rusParagraphMatches
        : pairing == Pairing::kEnglish ? &workspace.engParagraphMatches
                                       : nullptr;
    // The lines are collected and handed to the edit at once; the edit's
    // lines are never wrapped, so each added line is one line of the edit.
    std::vector<std::string> lines;
    std::string line;
    lineStarts.clear();
    edit.Clear();
    std::int32_t lineStart = 0;
    lineStarts.push_back(lineStart);
    const std::int32_t paragraphCount = static_cast<std::int32_t>(text.paragraphs.size());
    std::int32_t nextParagraph = paragraphCount > 0 ? text.paragraphs[0].First : -1;
    std::int32_t paragraph = 0;
    try {
        char previous = '\0';
        for (std::int32_t j = 0; j < text.fileSize(); ++j) {
            const char c = text.charAt(j);
            const bool lineEnd = EndsLine(previous, c, NextByte(text, j));
            previous = c;
            if (!lineEnd && (c == '\n' || c == '\0')) continue;
            if (markers && nextParagraph != -1 && j >= nextParagraph) {
                std::string label = std::to_string(paragraph) + " - ";
                ++paragraph;
                if (pairs != nullptr) label += PairedWith(*pairs, paragraph - 1);
                nextParagraph = paragraph < paragraphCount
                                    ? text.paragraphs[static_cast<std::size_t>(paragraph)].First
                                    : -1;
                lines.push_back("[#" + label + "]");
            }
            if (lineEnd) {
                lineStarts.push_back(lineStart);
                lines.push_back(std::move(line));
                line.clear();
                lineStart = j;
            } else {
                line.push_back(c);
            }
        }
    } catch (...) {
        // What was drawn before the text failed to read stays in the edit.
        edit.SetTexts(lines);
        throw;
    }
    lineStarts.push_back(lineStart);
    lines.push_back(std::move(line));
    edit.SetTexts(lines);
}

void ShowText(Workspace& workspace, std::int32_t textIndex) {
    workspace.workTextList->At(textIndex);
    workspace.views.shownTextIndex = textIndex;
    TTextForm& form = workspace.textForm;
    form.Show();
    form.Text.Clear();
    form.TextContain.SetActivePage(TTextForm::kText);
    form.TakeFocus();
    renderTextLines(workspace, textIndex, form.Text, workspace.textViewLineStarts, false,
                    Pairing::kNone);
}

namespace {

// Where the characters of a drawn text stand in its edit: a line end (see
// EndsLine) ends a line, line feeds and zero bytes are not drawn.
class DrawnLayout {
  public:
    explicit DrawnLayout(Tamr_Buffer& text) {
        char previous = '\0';
        for (std::int32_t p = 0; p < text.fileSize(); ++p) {
            const char c = text.charAt(p);
            if (EndsLine(previous, c, NextByte(text, p))) returns_.push_back(p);
            previous = c;
            if (c == '\r' || c == '\n' || c == '\0') hidden_.push_back(p);
        }
    }

    bool Drawn(std::int32_t p) const { return !std::binary_search(hidden_.begin(), hidden_.end(), p); }
    // The edit line and column of a drawn position.
    std::pair<std::size_t, std::size_t> Place(std::int32_t p) const {
        const auto line = static_cast<std::size_t>(
            std::lower_bound(returns_.begin(), returns_.end(), p) - returns_.begin());
        const std::int32_t lineStart = line == 0 ? 0 : returns_[line - 1] + 1;
        const auto hiddenBefore =
            std::lower_bound(hidden_.begin(), hidden_.end(), p) -
            std::lower_bound(hidden_.begin(), hidden_.end(), lineStart);
        return {line, static_cast<std::size_t>(p - lineStart - hiddenBefore)};
    }

  private:
    std::vector<std::int32_t> returns_;
    std::vector<std::int32_t> hidden_;
};

}  // namespace

void highlightTextRange(Workspace& workspace, std::int32_t first, std::int32_t last,
                        std::uint32_t colour) {
    HighlightTextRanges(workspace, {{first, last}}, colour);
}

void HighlightTextRanges(Workspace& workspace,
                         const std::vector<std::pair<std::int32_t, std::int32_t>>& ranges,
                         std::uint32_t colour) {
    TTextForm& form = workspace.textForm;
    form.Show();
    Tamr_Buffer& text = workspace.workTextList->At(workspace.views.shownTextIndex);
    const DrawnLayout layout(text);
    for (auto [first, last] : ranges) {
        first = std::max(first, 0);
        last = std::min(last, text.fileSize() - 1);
        // One range per run of drawn characters on one line.
        std::int32_t p = first;
        while (p <= last) {
            if (!layout.Drawn(p)) {
                ++p;
                continue;
            }
            const auto [line, column] = layout.Place(p);
            std::size_t length = 1;
            while (p + static_cast<std::int32_t>(length) <= last &&
                   layout.Drawn(p + static_cast<std::int32_t>(length)))
                ++length;
            form.Text.FormatRange(line, column, length, colour, true);
            p += static_cast<std::int32_t>(length);
        }
    }
}

void ShowEnglishText(Workspace& workspace, std::int32_t textIndex, bool keepPairing) {
    ShowPairedText(workspace, textIndex, keepPairing, false);
}

void ShowRussianText(Workspace& workspace, std::int32_t textIndex, bool keepPairing) {
    ShowPairedText(workspace, textIndex, keepPairing, true);
}

void RegenerateText(Workspace& workspace, std::int32_t textIndex, ui::RichEdit& edit,
                    bool russian) {
    Tamr_Buffer& text = workspace.workTextList->At(textIndex);
    text.clearContent();
    std::vector<std::string> kept;
    for (const std::string& line : edit.Texts()) {
        if (line.size() < 2) {
            kept.push_back(line);
        } else if (line.compare(0, 2, "[#") == 0) {
            // A marker line leaves the edit and becomes a paragraph break.
            text.AppendPiece("\n\r");
        } else {
            kept.push_back(line);
            text.AppendPiece(line);
        }
    }
    edit.SetTexts(kept);
    text.JoinPieces();
    workspace.structurizer->ExtractParagraphs(text, workspace.progressController.get());
    workspace.engParagraphMatches.clear();
    workspace.rusParagraphMatches.clear();
    if (russian)
        ShowRussianText(workspace, textIndex, false);
    else
        ShowEnglishText(workspace, textIndex, false);
    RefreshTextGrid(workspace);
}
