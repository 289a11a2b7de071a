#include "recogniser/window_sink.h"

#include <utility>

#include "recogniser/main_form.h"
#include "recogniser/trace_diagrams.h"

namespace {

void Fill(ui::Memo& memo, const std::vector<std::string>& lines) {
    memo.Clear();
    for (const std::string& line : lines) memo.AppendLine(line);
}

}  // namespace

int MarkedRunButton(std::uint8_t state, bool replacing) {
    switch (state) {
        case 1:
            return 1;  // StopRec
        case 2:
        case 3:
        case 5:
            return 0;  // StartRec
        case 4:
        case 6:
            return 2;  // PatternButton
        case 11:
        case 12:
            return 3;  // StudyButton
        case 8:
        case 9:
        case 10:
            return 4;  // RecFileBtn
        case 13:
        case 14:
            return replacing ? 6 : 5;  // ChRepPBtn or ChAddPBtn
        case 15:
        case 16:
            return 7;  // BTestBtn
        case 17:
        case 18:
        case 19:
            return 8;  // RAccTestBtn
        default:
            return -1;
    }
}

WindowSink::WindowSink(TMainForm& form, ui::Application& application)
    : form_(form), application_(application), guiThread_(std::this_thread::get_id()) {}

// The updates queued before this one are applied first, so that a state the
// capture thread entered never shows after the one the GUI thread enters.
void WindowSink::Apply(std::function<void(TMainForm&)> update) {
    if (std::this_thread::get_id() == guiThread_) {
        application_.RunPosted();
        update(form_);
        return;
    }
    application_.Post([&form = form_, update = std::move(update)] { update(form); });
}

void WindowSink::ShowState(const std::string& text) {
    Apply([text](TMainForm& form) { form.State.SetCaption(text); });
}

void WindowSink::ShowStateNumber(std::uint8_t state, bool replacing) {
    Apply([marked = MarkedRunButton(state, replacing)](TMainForm& form) {
        const std::vector<ui::Button*> buttons = form.RunButtons();
        for (std::size_t i = 0; i < buttons.size(); ++i)
            buttons[i]->SetGlyphRight(static_cast<int>(i) == marked);
    });
}

void WindowSink::ShowMessage(const std::string& text) {
    Apply([text](TMainForm& form) { form.Msg.SetCaption(text); });
}

void WindowSink::ShowWordList(const std::vector<std::string>& words) {
    Apply([words](TMainForm& form) {
        form.WordList.Clear();
        for (const std::string& word : words) form.WordList.AddItem(word);
    });
    // The word list is the last thing a state change shows, after the new
    // state is stored: pressing "Остановка" during a file run on this thread
    // reaches the engine here, and the state it sets is not overtaken by the
    // one being entered.
    if (std::this_thread::get_id() == guiThread_) application_.ProcessEvents();
}

void WindowSink::ShowHypotheses(const std::vector<std::string>& lines) {
    Apply([lines](TMainForm& form) { Fill(form.HypMemo, lines); });
}

void WindowSink::ShowStatistics(const std::vector<std::string>& lines) {
    Apply([lines](TMainForm& form) { Fill(form.StatisticOut, lines); });
}

void WindowSink::ShowSettings(const RecogniserSettings& settings) {
    Apply([settings](TMainForm& form) { form.ShowSettingsPage(settings); });
}

void WindowSink::DrawDiagrams() {
    if (!engine_) return;
    TracePictures pictures = DrawTracePictures(*engine_);
    Apply([pictures = std::move(pictures)](TMainForm& form) {
        if (pictures.image1) form.Image1.Picture().Draw(0, 0, *pictures.image1);
        if (pictures.image2) form.Image2.Picture().Draw(0, 0, *pictures.image2);
    });
}
