#pragma once

#include <string>
#include <vector>

#include "ui/control.h"

namespace ui {

// Tabbed pages, each with a caption and the controls it shows.
class PageControl : public Control {
  public:
    struct Page {
        std::string name;
        std::string caption;
        std::vector<Control*> controls;
    };

    using Control::Control;

    const std::vector<Page>& Pages() const { return pages_; }
    void AddPage(std::string name, std::string caption, std::vector<Control*> controls);

    int ActivePage() const { return activePage_; }
    // Ignored for an index that names no page.
    void SetActivePage(int index);

  private:
    std::vector<Page> pages_;
    int activePage_ = 0;
};

// A bar of text panels along a window's edge.
class StatusBar : public Control {
  public:
    struct Panel {
        int width = 0;
        std::string text;
    };

    StatusBar(std::string name, std::vector<Panel> panels)
        : Control(std::move(name)), panels_(std::move(panels)) {}

    const std::vector<Panel>& Panels() const { return panels_; }
    // Ignored for an index that names no panel.
    void SetText(int panel, std::string text);

  private:
    std::vector<Panel> panels_;
};

}  // namespace ui
