#pragma once

#include <cstddef>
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

    // Characters of one line drawn in their own colour, bold or not.
    struct Range {
        std::size_t line = 0;
        std::size_t start = 0;
        std::size_t length = 0;
        std::uint32_t colour = 0x000000;
        bool bold = false;
    };
    struct Look {
        std::uint32_t colour = 0x000000;
        bool bold = false;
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

    // Gives `length` characters of `line` from `start` the colour, and bold
    // when `bold` (a range never takes bold away). Ranges stay until the
    // lines are replaced or cleared.
    void FormatRange(std::size_t line, std::size_t start, std::size_t length,
                     std::uint32_t colour, bool bold);
    const std::vector<Range>& Ranges() const { return ranges_; }
    // The look of one character: the line's, changed by every range over it
    // in the order they were given.
    Look LookAt(std::size_t line, std::size_t column) const;

    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }

  private:
    std::vector<Line> lines_;
    std::vector<Range> ranges_;
    bool readOnly_ = false;
};

}  // namespace ui
