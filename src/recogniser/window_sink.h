#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "recogniser/sink.h"
#include "ui/application.h"

class Engine;
class TMainForm;

// What the engine tells the main window, put on its controls. The engine
// calls from whichever thread feeds it: on the thread that built the sink
// (the GUI thread) an update is applied at once, and a state change, once
// its word list is shown, lets the application process its pending events,
// so that "Остановка" can be pressed during a file run; from any other
// thread (the capture thread) the update is queued to the GUI thread and the
// call returns at once. The window stops the capture thread before it goes,
// and that last state change on the GUI thread applies whatever was still
// queued.
class WindowSink : public RecogniserSink {
  public:
    WindowSink(TMainForm& form, ui::Application& application);
    WindowSink(const WindowSink&) = delete;
    WindowSink& operator=(const WindowSink&) = delete;

    // The engine whose runs DrawDiagrams draws; set once it is built.
    void Attach(const Engine& engine) { engine_ = &engine; }

    void ShowState(const std::string& text) override;
    void ShowStateNumber(std::uint8_t state, bool replacing) override;
    void ShowMessage(const std::string& text) override;
    void ShowWordList(const std::vector<std::string>& words) override;
    void ShowHypotheses(const std::vector<std::string>& lines) override;
    void ShowStatistics(const std::vector<std::string>& lines) override;
    void ShowSettings(const RecogniserSettings& settings) override;
    // Draws the trace pictures on the calling thread; only their copy onto
    // the two images goes to the GUI thread.
    void DrawDiagrams() override;

  private:
    // Runs `update` on the GUI thread: now, or queued from another thread.
    void Apply(std::function<void(TMainForm&)> update);

    TMainForm& form_;
    ui::Application& application_;
    const Engine* engine_ = nullptr;
    const std::thread::id guiThread_;
};

// The run button marked in `state` ("Изменение" rather than "Добавление" in
// states 13 and 14 when `replacing`), as its index among the nine run
// buttons of the page; -1 for a state without a text.
int MarkedRunButton(std::uint8_t state, bool replacing);
