#include "ui/qt/form_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <utility>

#include "ui/menu.h"
#include "ui/qt/control_views.h"
#include "ui/qt/exception_box.h"
#include "ui/qt/placement.h"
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

// The window's frame: one without a caption bar, a tool window, or a
// caption bar. A tool window and a dialog have only the close button, so
// that a narrow tool window's caption has room for its title.
Qt::WindowFlags FrameFlagsOf(BorderStyle border) {
    switch (border) {
        case BorderStyle::None:
            return Qt::Window | Qt::FramelessWindowHint;
        case BorderStyle::ToolWindow:
            return Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint;
        case BorderStyle::Dialog:
            return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint;
        case BorderStyle::Single:
        case BorderStyle::Sizeable:
            break;
    }
    return Qt::Window;
}

// The frame, and the window manager's hint for a window that stays on top.
Qt::WindowFlags FlagsOf(const Form& form) {
    Qt::WindowFlags flags = FrameFlagsOf(form.Border);
    if (form.StaysOnTop) flags |= Qt::WindowStaysOnTopHint;
    return flags;
}

// The room that the controls at stated places (not along an edge) reach.
QSize PlacedExtent(const std::vector<Control*>& controls) {
    QSize extent(0, 0);
    for (const Control* control : controls) {
        const std::optional<Geometry>& place = control->Appearance().geometry;
        if (place && place->align == Align::None)
            extent =
                extent.expandedTo(QSize(place->left + place->width, place->top + place->height));
    }
    return extent;
}

// Whether a window has been shown since the keyboard was last settled: a
// window manager may activate it as it comes on screen, so the window that
// keeps the keyboard asks for it again after it.
bool shownSinceSettled = false;
// The window that asked for the keyboard before it was on screen, until it
// is; see SettleKeyboard.
QPointer<FormWindow> awaitingExposure;
// The window that asked for the keyboard last or that the user activated.
QPointer<FormWindow> keyboardOwner;
// The window that the program asked the window manager to activate, until
// the window manager has done so.
QPointer<FormWindow> activationAsked;
bool settlePending = false;
// The event loop level that the innermost event pump of work in progress
// runs at, -1 when none runs; a modal loop started inside the pump runs at a
// level of its own. See PumpEventsDuringWork.
int workPumpLevel = -1;
// How soon a settle that came during work tries again.
constexpr int kSettleAfterWorkMs = 25;
// The program's windows in the order the window manager stacks them, bottom
// first, as far as the program knows it: each window that the program raises
// or that the user activates goes on top.
std::vector<QPointer<FormWindow>> stacking;
// How long after it came on screen a window that the window manager
// activates, without a press of the user's in it, hands the keyboard back;
// see FormWindow::event. On a machine busy with other work the manager's
// activation reaches the program some hundreds of milliseconds after the
// window's exposure. Later, such an activation is the user's (a key of the
// window manager's, a click on the window's frame).
constexpr qint64 kUnaskedActivationMs = 1500;

bool OnScreen(const QWidget& window) {
    return window.windowHandle() && window.windowHandle()->isExposed();
}

void PutOnTop(FormWindow* window) {
    std::erase_if(stacking, [window](const QPointer<FormWindow>& w) { return !w || w == window; });
    stacking.emplace_back(window);
}

// Gives the keyboard to the window that asked for it last, once no work runs:
// a command gives its windows the focus, and the console takes it back at its
// end; asking the window manager for them in between, from the pumps of the
// command's work, would only make it activate them late on a busy machine,
// when the keys typed next would go there. A window manager
// raises the window that it activates (openbox does); the program's windows
// that stood above it go back there, so that handing the console the
// keyboard at the end of each command does not lift it over the windows
// that the command brought up. A window that has the keyboard already is
// left as it is, unless another activation may be on its way.
void SettleKeyboard() {
    if (workPumpLevel == QThread::currentThread()->loopLevel()) {
        // Settled once the work has ended, when the program waits for
        // events again.
        QTimer::singleShot(kSettleAfterWorkMs, QCoreApplication::instance(), SettleKeyboard);
        return;
    }
    settlePending = false;
    FormWindow* owner = keyboardOwner;
    if (!owner || !owner->isVisible()) return;
    if (!OnScreen(*owner)) {
        awaitingExposure = owner;
        return;
    }
    awaitingExposure = nullptr;
    const bool shown = std::exchange(shownSinceSettled, false);
    if (owner->isActiveWindow() && !shown && (!activationAsked || activationAsked == owner)) return;
    activationAsked = owner;
    owner->activateWindow();
    const auto at = std::find(stacking.begin(), stacking.end(), owner);
    if (at == stacking.end()) return;
    for (auto above = at + 1; above != stacking.end(); ++above)
        if (*above && (*above)->isVisible()) (*above)->raise();
}

}  // namespace

FormWindow::FormWindow(Form& form)
    : form_(form), subscription_(form, [this](Control&, Change change) { Show(change); }) {
    setObjectName(FromCp1251(form.Name()));
    setWindowFlags(FlagsOf(form));
    // A window that a command shows leaves the keyboard where it is; the
    // forms ask for the focus themselves (the console after every command).
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(FromCp1251(form.Caption()));
    client_ = new QWidget;
    ShowLook(*client_, form.Appearance(), true);
    LayOutControls(*client_, form.Controls());
    if (form.Scrollable || !HasStatedPlaces(form.Controls())) {
        // Controls that need more room than the window has scroll rather
        // than widen it past its stated size.
        client_->setMinimumSize(PlacedExtent(form.Controls()));
        auto* scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setWidget(client_);
        setCentralWidget(scroll);
    } else {
        // Controls at their stated places are cut at the window's edges.
        setCentralWidget(client_);
    }
    BuildMenu();
    // The form's stated font is that of every control that states none,
    // in place of a view's own default (the memo's fixed-pitch face).
    if (form.Appearance().font) {
        for (Control* control : AllControls(form)) {
            QWidget* view = View(*control);
            if (view && !control->Appearance().font) view->setFont(QFont());
        }
    }
    ShowBounds();
    if (form.Visible()) show();
}

// The stated place and size, inside the screen's area for windows; a
// centred window stands in the middle of that area. The place is the frame's
// top-left corner; the size is the whole window's, its frame included once
// the window manager has shown the frame, or the client
// area's below the menu bar. A window with a fixed frame keeps its size.
void FormWindow::ShowBounds() {
    Bounds available{0, 0, form_.Width(), form_.Height()};
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        available = {area.left(), area.top(), area.width(), area.height()};
    }
    // The frame last seen, not the window's current one: a hidden window
    // has none, and the size must not follow the size it had.
    const QSize frame(frame_.left() + frame_.right(), frame_.top() + frame_.bottom());
    Bounds stated = form_.StatedBounds();
    if (form_.ClientSized) {
        stated.width += frame.width();
        stated.height += frame.height() + MenuBarHeight(form_.Width());
    }
    if (form_.Position == WindowPosition::ScreenCentre) stated = CentredBounds(stated, available);
    const Bounds fitted = FittedBounds(stated, available);
    move(fitted.left, fitted.top);
    const QSize inside(std::max(fitted.width - frame.width(), 1),
                       std::max(fitted.height - frame.height(), 1));
    if (form_.Border == BorderStyle::Sizeable) {
        resize(inside);
    } else {
        setFixedSize(inside);
    }
}

// As the window's layout gives it the menu bar at that width.
int FormWindow::MenuBarHeight(int width) const {
    const QWidget* bar = menuWidget();
    if (!bar) return 0;
    const int height = bar->heightForWidth(width);
    return height >= 0 ? height : bar->sizeHint().height();
}

void FormWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    windowHandle()->removeEventFilter(this);
    windowHandle()->installEventFilter(this);
    if (!event->spontaneous()) {
        shownBefore_ = true;
        exposedAt_.invalidate();
        pressedSinceShown_ = false;
        shownSinceSettled = true;
    }
}

QWidget* FormWindow::View(const Control& control) const {
    return findChild<QWidget*>(FromCp1251(control.Name()));
}

QWidget* FormWindow::Client() const { return client_; }

// Qt activates a window that is not yet mapped only once it maps, which
// comes after the requests made meanwhile: the console's at the end of the
// command that showed the window would lose to it, and the keys typed next
// would go to the new window. Here the last request wins: the requests made
// until the program next waits for events (a command's window asks for the
// keyboard, the console asks for it back as the command ends) are settled
// together then.
void FormWindow::Activate() {
    keyboardOwner = this;
    if (settlePending) return;
    settlePending = true;
    QTimer::singleShot(0, QCoreApplication::instance(), SettleKeyboard);
}

// A window manager may stack a window that comes on screen without the
// keyboard under the window that has it (openbox does), whatever was asked
// before: such a window is raised once it is on screen.
void FormWindow::Raise() {
    PutOnTop(this);
    if (OnScreen(*this)) {
        raise();
    } else {
        raiseOnScreen_ = true;
    }
}

// Some window managers activate every new window, whatever it asks: one
// that activates this window as it comes on screen, before the user has
// pressed a mouse button in it, gets the keyboard handed back to the window
// that had it, so the user's next typed line still reaches the console. A
// click activates the window before its press reaches it: the hand-back
// waits until the events that came with the activation have been processed,
// and a press among them keeps the keyboard here (see UserPressed).
bool FormWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        const QPointer<FormWindow> owner = keyboardOwner;
        const bool unasked = !pressedSinceShown_ &&
                             (!exposedAt_.isValid() || exposedAt_.elapsed() < kUnaskedActivationMs);
        if (activationAsked == this) activationAsked = nullptr;
        if (owner && owner != this && owner->isVisible() && unasked) {
            QTimer::singleShot(0, owner, [owner, shown = QPointer<FormWindow>(this)] {
                if (!shown || keyboardOwner != owner) return;
                // The activation raised this window; it stays above the
                // window that takes the keyboard back, as one shown
                // unactivated does.
                shown->Raise();
                owner->Activate();
            });
        } else if (owner != this) {
            // The user's choice, on top.
            keyboardOwner = this;
            PutOnTop(this);
        }
    }
    return QMainWindow::event(event);
}

// A press of the user's in the window, on any of its controls, chooses it:
// it takes the keyboard, also back from a window that an activation of the
// window manager's was handed back to just before the press came.
void FormWindow::UserPressed() {
    pressedSinceShown_ = true;
    if (keyboardOwner == this) return;
    PutOnTop(this);
    Activate();
}

bool FormWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle() && event->type() == QEvent::MouseButtonPress) UserPressed();
    if (watched == windowHandle() && event->type() == QEvent::Expose &&
        windowHandle()->isExposed()) {
        if (!exposedAt_.isValid()) exposedAt_.start();
        // The window manager has framed the window by now: the stated
        // whole size takes this frame in.
        if (const QMargins frame = windowHandle()->frameMargins(); frame != frame_) {
            frame_ = frame;
            ShowBounds();
        }
        if (raiseOnScreen_) {
            raiseOnScreen_ = false;
            raise();
        }
        if (awaitingExposure == this) {
            awaitingExposure = nullptr;
            activationAsked = this;
            activateWindow();
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// A window that is hidden and shown again at once may stay off the screen:
// the window manager withdraws a hidden window in its own time, and when it
// finishes the withdrawal of the first showing only after the second show
// has begun, it leaves the window unmapped, unmanaged, while the program
// takes it for shown; and until the withdrawal reaches the program, Qt
// takes the window for still mapped and shows it again without its request
// to stay on top. So the window lets its X window go here, and its next show
// is on a new one, which the window manager has never seen.
void FormWindow::LetXWindowGo() {
    hide();
    if (testAttribute(Qt::WA_WState_Created)) destroy();
}

void FormWindow::Renew(bool modal) {
    LetXWindowGo();
    setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
    // Above every window of the program while it is modal, the progress
    // window too.
    setWindowFlags(modal ? FlagsOf(form_) | Qt::WindowStaysOnTopHint : FlagsOf(form_));
}

bool FormWindow::ShowModal(std::chrono::milliseconds limit) {
    Renew(true);
    form_.Show();
    // The form's show handler may have ended the show already.
    if (!form_.Visible()) return false;
    show();
    Raise();
    Activate();
    return AwaitOnScreen(*this, limit);
}

void PumpEventsDuringWork() {
    const int outer = std::exchange(workPumpLevel, QThread::currentThread()->loopLevel());
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    workPumpLevel = outer;
}

bool AwaitOnScreen(const QWidget& window, std::chrono::milliseconds limit) {
    QElapsedTimer waited;
    waited.start();
    // Wakes the waiting at least this often, events or not.
    QTimer tick;
    tick.start(10);
    while (window.isVisible() && !OnScreen(window) && waited.elapsed() < limit.count())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return OnScreen(window);
}

void PlaceAboveTheProgram(QDialog& dialog) {
    QWidget* parent = QApplication::activeModalWidget();
    for (auto window = stacking.rbegin(); !parent && window != stacking.rend(); ++window)
        if (*window && (*window)->isVisible()) parent = *window;
    if (!parent) parent = QApplication::activeWindow();
    dialog.setParent(parent, dialog.windowFlags() | Qt::WindowStaysOnTopHint);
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
                // A window shown again after a hide is shown on a new X window.
                if (shownBefore_ && !isVisible()) LetXWindowGo();
                show();
                Raise();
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
            Raise();
            Activate();
            break;
        case Change::Focus:
            Activate();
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
