#include "ui/qt/form_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <algorithm>

#include "ui/menu.h"
#include "ui/qt/control_views.h"
#include "ui/qt/exception_box.h"
#include "ui/qt/qt_text.h"

namespace ui::qt {

namespace {

// The captions of a menu's entries, each with a keyboard mnemonic (Alt and
// a letter): the first letter of the caption that no earlier entry of the
// same menu has taken.
QStringList WithMnemonics(const std::vector<MenuItem*>& entries) {
    QStringList captions;
    QString taken;
    for (const MenuItem* entry : entries) {
        QString caption = FromCp1251(entry->Caption());
        caption.replace("&", "&&");
        for (qsizetype i = 0; i < caption.size(); ++i) {
            const QChar letter = caption[i].toLower();
            if (!letter.isLetter() || taken.contains(letter)) continue;
            taken += letter;
            caption.insert(i, '&');
            break;
        }
        captions << caption;
    }
    return captions;
}

void AddEntries(QMenu& menu, MenuItem& item) {
    const QStringList captions = WithMnemonics(item.Items());
    for (std::size_t i = 0; i < item.Items().size(); ++i) {
        MenuItem* entry = item.Items()[i];
        const QString& caption = captions[static_cast<qsizetype>(i)];
        if (!entry->Items().empty()) {
            AddEntries(*menu.addMenu(caption), *entry);
            continue;
        }
        QAction* action = menu.addAction(caption);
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
    // Controls that need more room than the stated size scroll rather than
    // widen the window past it.
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(client);
    setCentralWidget(scroll);
    BuildMenu();
    ShowBounds();
    if (form.Visible()) show();
}

// The stated place and size, inside the screen's area for windows; the size
// is the whole window's, its frame included once the frame is known.
void FormWindow::ShowBounds() {
    Bounds available{0, 0, form_.Width(), form_.Height()};
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        available = {area.left(), area.top(), area.width(), area.height()};
    }
    const Bounds fitted = FittedBounds(form_.StatedBounds(), available);
    const QSize frame = frameGeometry().size() - size();
    move(fitted.left, fitted.top);
    resize(std::max(fitted.width - frame.width(), 1), std::max(fitted.height - frame.height(), 1));
}

void FormWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // A window manager adds the frame after the window shows.
    QTimer::singleShot(0, this, [this] {
        if (frameGeometry().size() != size() && !frameFitted_) {
            frameFitted_ = true;
            ShowBounds();
        }
    });
}

QWidget* FormWindow::View(const Control& control) const {
    return findChild<QWidget*>(FromCp1251(control.Name()));
}

QWidget* FormWindow::Client() const {
    return static_cast<QScrollArea*>(centralWidget())->widget();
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
            ShowBounds();
            break;
        case Change::Raise:
            raise();
            activateWindow();
            break;
        case Change::Focus:
            activateWindow();
            // The first of its views that takes the focus.
            for (QWidget* view = Client()->nextInFocusChain(); view != Client();
                 view = view->nextInFocusChain()) {
                if (!Client()->isAncestorOf(view)) break;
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
    const QStringList captions = WithMnemonics(menu->Items());
    for (std::size_t i = 0; i < menu->Items().size(); ++i) {
        MenuItem* item = menu->Items()[i];
        QMenu* entries = menuBar()->addMenu(captions[static_cast<qsizetype>(i)]);
        entries->setObjectName(FromCp1251(item->Name()));
        AddEntries(*entries, *item);
    }
}

}  // namespace ui::qt
