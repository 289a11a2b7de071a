#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/control.h"

namespace ui {

// A multi-line text whose lines may each have their own colour and style.
class RichEdit : public Control {
  public:
    struct Line {
        std::string text;
        std::uint32_t colour = 0x000000;  // 0xRRGGBB
        bool bold = false;
        bool italic = false;
    };

    using Control::Control;

    const std::vector<Line>& Lines() const { return lines_; }
    std::vector<std::string> Texts() const;
    void AppendLine(std::string text, std::uint32_t colour = 0x000000, bool bold = false,
                    bool italic = false);
    // Lines in the default look (black, regular).
    void SetTexts(const std::vector<std::string>& texts);
    // Lines with their own looks: what a view writes back after the user's edit.
    void SetLines(std::vector<Line> lines);
    void Clear();

    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }

  private:
    std::vector<Line> lines_;
    bool readOnly_ = false;
};

}  // namespace ui
