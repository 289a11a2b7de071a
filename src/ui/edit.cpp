#include "ui/edit.h"

namespace ui {

void Edit::SetText(std::string text) {
    if (text_ == text) return;
    text_ = std::move(text);
    Notify(Change::Content);
}

void Edit::SetReadOnly(bool readOnly) {
    if (readOnly_ == readOnly) return;
    readOnly_ = readOnly;
    Notify(Change::Content);
}

}  // namespace ui
