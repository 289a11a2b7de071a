#include "ui/page_control.h"

namespace ui {

void PageControl::AddPage(std::string name, std::string caption, std::vector<Control*> controls) {
    pages_.push_back({std::move(name), std::move(caption), std::move(controls)});
    Notify(Change::Content);
}

void PageControl::SetActivePage(int index) {
    if (index < 0 || index >= static_cast<int>(pages_.size()) || index == activePage_) return;
    activePage_ = index;
    Notify(Change::Content);
}

void StatusBar::SetText(int panel, std::string text) {
    if (panel < 0 || panel >= static_cast<int>(panels_.size())) return;
    panels_[panel].text = std::move(text);
    Notify(Change::Content);
}

}  // namespace ui
