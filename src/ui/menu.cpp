#include "ui/menu.h"

namespace ui {

void MenuItem::Add(MenuItem& item) {
    items_.push_back(&item);
    Notify(Change::Content);
}

}  // namespace ui
