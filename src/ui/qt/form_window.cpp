#include "ui/qt/form_window.h"

#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>

#include "ui/menu.h"
#include "ui/qt/control_views.h"
#include "ui/qt/exception_box.h"
#include "ui/qt/qt_text.h"

namespace ui::qt {

namespace {

void AddEntries(QMenu& menu, MenuItem& item) {
    for (MenuItem* entry : item.Items()) {
        if (!entry->Items().empty()) {
            AddEntries(*menu.addMenu(FromCp1251(entry->Caption())), *entry);
            continue;
        }
        QAction* action = menu.addAction(FromCp1251(entry->Caption()));
        action->setObjectName(FromCp1251(entry->Name()));
        QObject::connect(action, &QAction::triggered, action,
                         [entry] { RunGuarded([entry] { entry->Click(); }); });
    }
}

}  // namespace

FormWindow::FormWindow(Form& form)
    : form_(form), subscription_(form, [this](Control&, Change change) { Show(change); }) {
    setObjectName(FromCp1251(form.Name()));
    // A window that a command shows leaves the keyboard where it is; the
    // forms ask for the focus themselves (the console after every command).
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(FromCp1251(form.Caption()));
    auto* client = new QWidget;
    LayOutControls(*client, form.Controls());
    setCentralWidget(client);
    BuildMenu();
    move(form.Left(), form.Top());
    resize(form.Width(), form.Height());
    if (form.Visible()) show();
}

QWidget* FormWindow::View(const Control& control) const {
    return findChild<QWidget*>(FromCp1251(control.Name()));
}

// Reaches the window only when no control took the press.
void FormWindow::mousePressEvent(QMouseEvent* event) {
    QMainWindow::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) RunGuarded([this] { form_.Click(); });
}

// The form decides: a window whose form stays visible stays open.
void FormWindow::closeEvent(QCloseEvent* event) {
    RunGuarded([this] { form_.Close(); });
    if (form_.Visible()) {
        event->ignore();
    } else {
        event->accept();
    }
}

void FormWindow::Show(Change change) {
    switch (change) {
        case Change::Visibility:
            if (form_.Visible()) {
                show();
                raise();
            } else {
                hide();
            }
            break;
        case Change::Caption:
            setWindowTitle(FromCp1251(form_.Caption()));
            break;
        case Change::Geometry:
            move(form_.Left(), form_.Top());
            resize(form_.Width(), form_.Height());
            break;
        case Change::Raise:
            raise();
            activateWindow();
            break;
        case Change::Focus:
            activateWindow();
            // The first of its views that takes the focus.
            for (QWidget* view = centralWidget()->nextInFocusChain(); view != centralWidget();
                 view = view->nextInFocusChain()) {
                if (!centralWidget()->isAncestorOf(view)) break;
                if (view->focusPolicy() != Qt::NoFocus && view->isEnabled()) {
                    if (!view->hasFocus()) view->setFocus();
                    break;
                }
            }
            break;
        default:
            break;
    }
}

// The menu bar follows the menu: entries added later rebuild it.
void FormWindow::BuildMenu() {
    MainMenu* menu = form_.Menu();
    if (!menu) return;
    menuSubscriptions_.clear();
    menuBar()->clear();
    std::vector<MenuItem*> pending{menu};
    while (!pending.empty()) {
        MenuItem* item = pending.back();
        pending.pop_back();
        menuSubscriptions_.push_back(
            std::make_unique<Subscription>(*item, [this](Control&, Change change) {
                if (change == Change::Content) BuildMenu();
            }));
        pending.insert(pending.end(), item->Items().begin(), item->Items().end());
    }
    for (MenuItem* item : menu->Items()) {
        QMenu* entries = menuBar()->addMenu(FromCp1251(item->Caption()));
        entries->setObjectName(FromCp1251(item->Name()));
        AddEntries(*entries, *item);
    }
}

}  // namespace ui::qt
