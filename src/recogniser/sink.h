#pragma once

#include <string>
#include <vector>

// What the recogniser's main window shows, as the engine tells it: the
// window (or a terminal) implements this and the engine never draws itself.
class RecogniserSink {
  public:
    virtual ~RecogniserSink() = default;
    // The status text of the state just entered.
    virtual void ShowState(const std::string& text) = 0;
    // The message field: the outcome of the last action.
    virtual void ShowMessage(const std::string& text) = 0;
    // The words of the pattern slots in use, in slot order.
    virtual void ShowWordList(const std::vector<std::string>& words) = 0;
    // The hypotheses memo, replaced as a whole.
    virtual void ShowHypotheses(const std::vector<std::string>& lines) = 0;
    // The statistics memo, replaced as a whole.
    virtual void ShowStatistics(const std::vector<std::string>& lines) = 0;
    // A word end with a run worth drawing: the trace channels, the raw ring
    // and the borders are in the engine at this moment.
    virtual void DrawDiagrams() = 0;
};
