#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "recogniser/settings.h"

// What the recogniser's main window shows, as the engine tells it: the
// window (or a terminal) implements this and the engine never draws itself.
// The engine calls it on whichever thread feeds it samples: the capture
// thread while it listens, the caller's thread otherwise.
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
    // The state just entered, by number, just before ShowState: the window
    // marks that state's run button. `replacing`: the replace flag (states
    // 13, 14).
    virtual void ShowStateNumber(std::uint8_t /*state*/, bool /*replacing*/) {}
    // The settings page shows these values (after a settings file was
    // loaded, at start).
    virtual void ShowSettings(const RecogniserSettings& /*settings*/) {}
    // A warning about a file that the action goes on with: a reference
    // recording without its description, a description that looks like
    // UTF-8. The window has no field for it (its message field shows how
    // the action ended); a terminal prints it.
    virtual void ShowWarning(const std::string& /*text*/) {}
    // A file that could not be read or written, with the failure's text.
    // Where the action reports the failure, the message field shows that
    // text as well; where the window skips such a file without a message
    // (a settings file, a description written), it shows nothing. A
    // terminal names the file.
    virtual void ShowFileFailure(const std::string& /*text*/, const std::string& /*path*/) {}
};
