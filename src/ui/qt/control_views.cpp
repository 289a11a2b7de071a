#include "ui/qt/control_views.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>

#include "ui/button.h"
#include "ui/check_box.h"
#include "ui/combo_box.h"
#include "ui/edit.h"
#include "ui/group_box.h"
#include "ui/image.h"
#include "ui/label.h"
#include "ui/list_box.h"
#include "ui/memo.h"
#include "ui/page_control.h"
#include "ui/progress_bar.h"
#include "ui/qt/exception_box.h"
#include "ui/qt/image_canvas.h"
#include "ui/qt/placement.h"
#include "ui/qt/qt_text.h"
#include "ui/qt/subscription.h"
#include "ui/rich_edit.h"
#include "ui/scroll_bar.h"
#include "ui/spin_edit.h"
#include "ui/string_grid.h"
#include "ui/tree_view.h"
#include "ui/up_down.h"

namespace ui::qt {

namespace {

// What every view is: a widget named after its control, hidden with it,
// subscribed to it for as long as the view lives. The control's other
// changes go to Show.
template <class Widget, class Model>
class View : public Widget {
  public:
    template <class... Arguments>
    explicit View(Model& model, Arguments&&... arguments)
        : Widget(std::forward<Arguments>(arguments)...),
          model_(model),
          subscription_(model, [this](Control&, Change change) {
              if (change == Change::Visibility) {
                  this->setVisible(model_.Visible());
              } else {
                  Show(change);
              }
          }) {
        this->setObjectName(FromCp1251(model.Name()));
        if (!model.Visible()) this->setVisible(false);
    }

  protected:
    virtual void Show(Change) {}

    Model& model_;

  private:
    Subscription subscription_;
};

// A line of a memo as one block of the widget: a line feed inside it would
// split the block and put the widget's lines out of step with the model's.
QString BlockText(std::string_view line) {
    QString text = FromCp1251(line);
    text.replace(QChar('\n'), QChar(' '));
    text.replace(QChar('\r'), QChar(' '));
    return text;
}

// Runs a refresh once, after the changes that asked for it: models such as a
// grid tell of every cell they set, and a refill sets thousands.
class DeferredRefresh {
  public:
    DeferredRefresh(QObject& owner, std::function<void()> refresh)
        : owner_(owner), refresh_(std::move(refresh)) {}

    void Schedule() {
        if (pending_) return;
        pending_ = true;
        QMetaObject::invokeMethod(
            &owner_,
            [this] {
                pending_ = false;
                refresh_();
            },
            Qt::QueuedConnection);
    }

  private:
    QObject& owner_;
    std::function<void()> refresh_;
    bool pending_ = false;
};

// The character keys a memo hands to its key handler: Enter, backspace, tab,
// escape and every key that types a character, in code page 1251 (a
// character the code page lacks is '?'). Empty for keys that type nothing
// (arrows, shortcuts with Ctrl), which the widget handles itself.
std::string TypedKeys(const QKeyEvent& event) {
    switch (event.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return std::string(1, '\r');
        case Qt::Key_Backspace:
            return std::string(1, '\b');
        case Qt::Key_Tab:
            return std::string(1, '\t');
        case Qt::Key_Escape:
            return std::string(1, '\x1B');
        default:
            break;
    }
    if (event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return {};
    QString text = event.text();
    text.removeIf([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
    return ToCp1251(text);
}

// Memo: a plain text edit whose blocks are the memo's lines. The model leads:
// printed lines are appended at the end of the document, and every edit the
// user makes is written back at once, so the model always holds what the
// window shows. Lines printed and caret moves wait for the next pass of the
// event loop and join the document together: a batch prints thousands of
// lines between two repaints, and laying each out and scrolling to it as it
// came cost more than the batch's work. Whatever else changes the document,
// the model or the user, takes them in first.
class MemoView : public View<QPlainTextEdit, Memo> {
  public:
    explicit MemoView(Memo& memo) : View(memo), pending_(*this, [this] { ShowPending(); }) {
        setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        if (!memo.WordWrap) setLineWrapMode(QPlainTextEdit::NoWrap);
        // The program's own output must not be undone by the user.
        setUndoRedoEnabled(false);
        connect(document(), &QTextDocument::contentsChange, this,
                [this](int position, int, int) { WriteBack(position); });
        ShowAll();
        ShowCaret();
    }

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        ShowPending();
        const std::string keys = TypedKeys(*event);
        if (keys.empty()) {
            // Keys that delete or cut change only what the user may edit.
            const bool removes = event->matches(QKeySequence::Delete) ||
                                 event->matches(QKeySequence::Cut) ||
                                 event->matches(QKeySequence::DeleteEndOfWord) ||
                                 event->matches(QKeySequence::DeleteEndOfLine) ||
                                 event->matches(QKeySequence::DeleteCompleteLine);
            if (removes && !MayEditSelection()) {
                event->accept();
                return;
            }
            QPlainTextEdit::keyPressEvent(event);
            return;
        }
        event->accept();
        for (const char typed : keys) {
            char key = typed;
            // The handler sees the line as it stands before the key; on
            // Enter it may run a whole command.
            RunGuarded([&] { model_.KeyPress(key); });
            ShowPending();
            if (key != 0 && !isReadOnly()) Apply(key);
        }
    }

    // A paste of several lines goes to the memo's handler; any other text
    // is inserted where the user may type.
    void insertFromMimeData(const QMimeData* source) override {
        ShowPending();
        const QString text = source->text();
        if (model_.OnPasteLines && (text.contains('\n') || text.contains('\r'))) {
            QString lines = text;
            lines.replace("\r\n", "\n").replace('\r', '\n');
            RunGuarded([&] { model_.OnPasteLines(ToCp1251(lines)); });
            return;
        }
        if (!MayEditSelection()) MoveToInputEnd();
        QPlainTextEdit::insertFromMimeData(source);
    }

    // Text dragged onto the memo, its own output included, is a copy and
    // never a move: it joins the end of the typed line as one line, so that
    // nothing above the typed line changes and no dropped line runs.
    void dragEnterEvent(QDragEnterEvent* event) override { AcceptAsCopy(*event); }
    void dragMoveEvent(QDragMoveEvent* event) override { AcceptAsCopy(*event); }
    void dropEvent(QDropEvent* event) override {
        ShowPending();
        if (!TakesDrop(*event)) {
            event->ignore();
            return;
        }
        QString text = event->mimeData()->text();
        text.replace("\r\n", " ").replace('\r', ' ').replace('\n', ' ');
        QMimeData line;
        line.setText(text);
        MoveToInputEnd();
        insertFromMimeData(&line);
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }

  private:
    bool TakesDrop(const QDropEvent& event) const {
        return !isReadOnly() && event.mimeData()->hasText();
    }
    void AcceptAsCopy(QDragMoveEvent& event) {
        if (!TakesDrop(event)) {
            event.ignore();
            return;
        }
        event.setDropAction(Qt::CopyAction);
        event.accept();
    }

    // The model's place of a document position.
    Memo::Caret CaretAt(int position) const {
        const QTextBlock block = document()->findBlock(position);
        return {static_cast<std::size_t>(std::max(block.blockNumber(), 0)),
                static_cast<std::size_t>(position - block.position())};
    }

    bool MayEditSelection() const {
        const QTextCursor cursor = textCursor();
        return model_.MayEdit(CaretAt(cursor.selectionStart()), CaretAt(cursor.selectionEnd()));
    }

    void MoveToInputEnd() {
        QTextCursor cursor = textCursor();
        cursor.movePosition(QTextCursor::End);
        setTextCursor(cursor);
    }

    void Apply(char key) {
        QTextCursor cursor = textCursor();
        switch (key) {
            case '\r':
                if (!model_.WantReturns()) return;
                cursor.insertBlock();
                break;
            case '\b': {
                // Nothing before the typed line is deleted, the prompt neither.
                const int first =
                    cursor.hasSelection() ? cursor.selectionStart() : cursor.position() - 1;
                if (first < 0 || !model_.MayEdit(CaretAt(first), CaretAt(cursor.selectionEnd())))
                    return;
                if (cursor.hasSelection()) {
                    cursor.removeSelectedText();
                } else {
                    cursor.deletePreviousChar();
                }
                break;
            }
            case '\x1B':
                return;
            default:
                // Typing into old output types at the end of the line instead.
                if (!MayEditSelection()) {
                    MoveToInputEnd();
                    cursor = textCursor();
                }
                cursor.insertText(FromCp1251(std::string_view(&key, 1)));
                break;
        }
        setTextCursor(cursor);
        ensureCursorVisible();
    }

    void Show(Change change) override {
        if (writingModel_) return;
        switch (change) {
            case Change::Appended:
                pending_.Schedule();
                break;
            case Change::LastLine:
                ShowPending();
                ShowLastLine();
                break;
            case Change::Content:
                ShowAll();
                break;
            case Change::Caret:
                caretPending_ = true;
                pending_.Schedule();
                break;
            default:
                break;
        }
    }

    // The printed lines and the caret move that wait, if any.
    void ShowPending() {
        ShowAppended();
        if (caretPending_) ShowCaret();
    }

    void ShowAll() {
        FlagScope writing(writingWidget_);
        setReadOnly(model_.ReadOnly());
        QString text;
        for (std::size_t i = 0; i < model_.LineCount(); ++i) {
            if (i > 0) text += QChar('\n');
            text += BlockText(model_.Lines()[i]);
        }
        setPlainText(text);
        shownLines_ = model_.LineCount();
    }

    // Adds the model's new lines as blocks at the end in one edit, leaving
    // the rest of the document alone; this is what keeps a long console
    // fast. The new lines are laid out when they are shown.
    void ShowAppended() {
        if (shownLines_ >= model_.LineCount()) return;
        FlagScope writing(writingWidget_);
        QTextCursor cursor(document());
        cursor.movePosition(QTextCursor::End);
        cursor.beginEditBlock();
        for (; shownLines_ < model_.LineCount(); ++shownLines_) {
            // An empty memo shows one empty block, which takes the first line.
            if (shownLines_ > 0) cursor.insertBlock();
            cursor.insertText(BlockText(model_.Lines()[shownLines_]));
        }
        cursor.endEditBlock();
    }

    void ShowLastLine() {
        if (shownLines_ != model_.LineCount()) {
            ShowAll();
            return;
        }
        FlagScope writing(writingWidget_);
        QTextCursor cursor(document()->lastBlock());
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cursor.insertText(BlockText(model_.LastLine()));
    }

    void ShowCaret() {
        caretPending_ = false;
        const Memo::Caret caret = model_.CaretPosition();
        const QTextBlock block = document()->findBlockByNumber(static_cast<int>(caret.line));
        if (!block.isValid()) return;
        QTextCursor cursor(block);
        const int column = std::min(static_cast<int>(caret.column), block.length() - 1);
        cursor.setPosition(block.position() + column);
        setTextCursor(cursor);
        ensureCursorVisible();
    }

    // A user's edit: only the last line changed (typing after the prompt),
    // or the lines are written back whole.
    void WriteBack(int position) {
        if (writingWidget_) return;
        FlagScope writing(writingModel_);
        const QTextDocument& document = *this->document();
        const int blocks = document.blockCount();
        const int lines = static_cast<int>(std::max<std::size_t>(shownLines_, 1));
        if (blocks == lines && document.findBlock(position).blockNumber() == blocks - 1) {
            const QString line = document.lastBlock().text();
            if (model_.ProtectedOutput()) {
                model_.SetTypedText(
                    ToCp1251(line.mid(static_cast<int>(model_.InputStart().column))));
            } else {
                model_.SetLastLine(ToCp1251(line));
            }
        } else {
            model_.Clear();
            for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
                model_.AppendLine(ToCp1251(block.text()));
        }
        shownLines_ = model_.LineCount();
    }

    std::size_t shownLines_ = 0;  // model lines the document holds
    bool caretPending_ = false;   // the model's caret moved since it was shown
    bool writingWidget_ = false;  // the view is applying a model change
    bool writingModel_ = false;   // the view is writing a user's edit
    DeferredRefresh pending_;
};

// The look of a rich edit's line as a character format, and back.
QTextCharFormat FormatOf(const RichEdit::Line& line) {
    QTextCharFormat format;
    format.setForeground(QColor::fromRgb(line.colour & 0xFFFFFF));
    // A line not marked bold keeps the edit's own weight (the report's face
    // is bold throughout).
    if (line.bold) format.setFontWeight(QFont::Bold);
    format.setFontItalic(line.italic);
    return format;
}

// A block's line with the look of its first character (of the block itself
// when it is empty), where the user's typing takes its look from.
RichEdit::Line LineOf(const QTextBlock& block) {
    // An empty block has no fragment: its begin is its end, which names none.
    const QTextBlock::iterator begin = block.begin();
    const QTextFragment first = begin.atEnd() ? QTextFragment() : begin.fragment();
    const QTextCharFormat format = first.isValid() ? first.charFormat() : block.charFormat();
    return {ToCp1251(block.text()), format.foreground().color().rgb() & 0xFFFFFFu,
            format.fontWeight() >= QFont::Bold, format.fontItalic()};
}

// Rich edit: lines in their colour, weight and slant. Every edit of the user
// writes the lines back at once, each with the look the window shows, so the
// model holds what the user sees before any handler reads it.
class RichEditView : public View<QTextEdit, RichEdit> {
  public:
    explicit RichEditView(RichEdit& edit) : View(edit) {
        setAcceptRichText(false);
        setUndoRedoEnabled(false);
        connect(document(), &QTextDocument::contentsChange, this, [this] { WriteBack(); });
        ShowAll();
    }

  private:
    void Show(Change change) override {
        if (writingModel_) return;
        if (change == Change::Appended) {
            ShowAppended();
        } else if (change == Change::Content) {
            ShowAll();
        } else if (change == Change::Style) {
            ShowRanges();
        }
    }

    void ShowAll() {
        {
            FlagScope writing(writingWidget_);
            setReadOnly(model_.ReadOnly());
            clear();
            shownLines_ = 0;
            shownRanges_ = 0;
        }
        ShowAppended();
        ShowRanges();
    }

    // Gives the characters of the model's new ranges their colour and weight.
    void ShowRanges() {
        FlagScope writing(writingWidget_);
        for (; shownRanges_ < model_.Ranges().size(); ++shownRanges_) {
            const RichEdit::Range& range = model_.Ranges()[shownRanges_];
            if (range.line >= static_cast<std::size_t>(document()->blockCount())) continue;
            const QTextBlock block = document()->findBlockByNumber(static_cast<int>(range.line));
            const auto length = static_cast<std::size_t>(block.length() - 1);
            const std::size_t start = std::min(range.start, length);
            const std::size_t end = start + std::min(range.length, length - start);
            QTextCursor cursor(block);
            cursor.setPosition(block.position() + static_cast<int>(start));
            cursor.setPosition(block.position() + static_cast<int>(end), QTextCursor::KeepAnchor);
            QTextCharFormat format;
            format.setForeground(QColor::fromRgb(range.colour & 0xFFFFFF));
            if (range.bold) format.setFontWeight(QFont::Bold);
            cursor.mergeCharFormat(format);
        }
    }

    void ShowAppended() {
        FlagScope writing(writingWidget_);
        QTextCursor cursor(document());
        cursor.movePosition(QTextCursor::End);
        for (; shownLines_ < model_.Lines().size(); ++shownLines_) {
            const RichEdit::Line& line = model_.Lines()[shownLines_];
            const QTextCharFormat format = FormatOf(line);
            if (shownLines_ > 0) {
                cursor.insertBlock(QTextBlockFormat(), format);
            } else {
                cursor.setBlockCharFormat(format);
            }
            cursor.insertText(BlockText(line.text), format);
        }
    }

    void WriteBack() {
        if (writingWidget_) return;
        FlagScope writing(writingModel_);
        std::vector<RichEdit::Line> lines;
        for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
            lines.push_back(LineOf(block));
        // A document always has a block; an empty one is an edit without lines.
        if (lines.size() == 1 && lines[0].text.empty()) lines.clear();
        if (lines.empty() && model_.Lines().empty()) return;
        model_.SetLines(std::move(lines));
        shownLines_ = model_.Lines().size();
        shownRanges_ = 0;
    }

    std::size_t shownLines_ = 0;
    std::size_t shownRanges_ = 0;
    bool writingWidget_ = false;
    bool writingModel_ = false;
};

// One line of text; what the user types is the model's text at once.
class EditView : public View<QLineEdit, Edit> {
  public:
    explicit EditView(Edit& edit) : View(edit) {
        // Only the user's edits, not the texts the model sets.
        connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
            RunGuarded([&] { model_.SetText(ToCp1251(text)); });
        });
        connect(this, &QLineEdit::editingFinished, this,
                [this] { RunGuarded([this] { model_.Exit(); }); });
        Show(Change::Content);
    }

  protected:
    // The field's key handler sees each typed character first; a key it
    // refuses does not reach the field.
    void keyPressEvent(QKeyEvent* event) override {
        bool refused = false;
        for (const char typed : TypedKeys(*event)) {
            char key = typed;
            RunGuarded([&] { model_.KeyPress(key); });
            refused = refused || key == 0;
        }
        if (refused) {
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }

  private:
    void Show(Change) override {
        setReadOnly(model_.ReadOnly());
        const QString text = FromCp1251(model_.Text());
        if (this->text() != text) setText(text);
    }
};

class ListBoxView : public View<QListWidget, ListBox> {
  public:
    explicit ListBoxView(ListBox& list) : View(list) {
        ShowAppended();
        connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
            if (!writingWidget_) RunGuarded([&] { model_.SetItemIndex(row); });
        });
    }

  private:
    void Show(Change change) override {
        FlagScope writing(writingWidget_);
        if (change == Change::Appended) {
            ShowAppended();
        } else if (change == Change::Content) {
            clear();
            ShowAppended();
        } else if (change == Change::Caret) {
            setCurrentRow(model_.ItemIndex());
        }
    }

    void ShowAppended() {
        for (auto i = static_cast<std::size_t>(count()); i < model_.Items().size(); ++i)
            addItem(FromCp1251(model_.Items()[i]));
    }

    bool writingWidget_ = false;  // the view is applying a model change
};

class LabelView : public View<QLabel, Label> {
  public:
    explicit LabelView(Label& label) : View(label) { Show(Change::Content); }

  private:
    void Show(Change) override {
        setText(FromCp1251(model_.Caption()));
        setEnabled(model_.Enabled());
    }
};

class ProgressBarView : public View<QProgressBar, ProgressBar> {
  public:
    explicit ProgressBarView(ProgressBar& bar) : View(bar) {
        setRange(0, 100);
        setTextVisible(false);
        Show(Change::Content);
    }

  protected:
    // A frame and the done share filled, two rectangles. The style's bar is
    // drawn in diagonal stripes, whose many spans the raster engine splits
    // among its thread pool: each repaint woke a thread per processor and
    // waited for them, more than the rest of the window's repaint cost.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
        painter.fillRect(rect(), palette().color(group, QPalette::Base));
        painter.setPen(palette().color(group, QPalette::Mid));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        const int done = (width() - 2) * (value() - minimum()) / std::max(maximum() - minimum(), 1);
        painter.fillRect(QRect(1, 1, done, height() - 2),
                         palette().color(group, QPalette::Highlight));
    }

  private:
    void Show(Change) override {
        // QProgressBar repaints at once, window flush included, whenever its
        // value moves; the new value waits for the window's next repaint
        // instead, as every other control's change does, so that a bar moved
        // at every progress report costs no repaint of its own.
        setUpdatesEnabled(false);
        setValue(std::clamp(model_.Position(), 0, 100));
        setUpdatesEnabled(true);
        setEnabled(model_.Enabled());
    }
};

// The glyph of a run button: a small green triangle pointing right.
QIcon SideGlyph() {
    QPixmap picture(10, 10);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 128, 0));
    painter.drawPolygon(QPolygon({QPoint(1, 0), QPoint(9, 5), QPoint(1, 10)}));
    return QIcon(picture);
}

// A button with its caption, or a picture button with the glyph its model
// draws; the tool tip is the button's hint, never its name. A run button
// shows its glyph on its side of the caption: the layout direction puts a
// push button's icon right of its text.
class ButtonView : public View<QPushButton, Button> {
  public:
    explicit ButtonView(Button& button) : View(button) {
        setToolTip(FromCp1251(button.Hint));
        if (button.DrawGlyph) {
            // A picture button of its stated size (the form's place for it,
            // or the button's own); the canvas of the toolkit draws it.
            constexpr int kBorder = 4;
            const std::optional<Geometry>& place = button.Appearance().geometry;
            const int width = place && place->width > 0 ? place->width : button.Width;
            const int height = place && place->height > 0 ? place->height : button.Height;
            setFixedSize(width, height);
            const std::unique_ptr<Canvas> canvas =
                MakeCanvas(width - 2 * kBorder, height - 2 * kBorder);
            button.DrawGlyph(*canvas);
            if (const auto* drawn = dynamic_cast<const ImageCanvas*>(canvas.get())) {
                setIcon(QIcon(QPixmap::fromImage(drawn->Image())));
                setIconSize(drawn->Image().size());
            }
        }
        connect(this, &QPushButton::clicked, this,
                [this] { RunGuarded([this] { model_.Click(); }); });
        Show(Change::Content);
    }

  private:
    void Show(Change) override {
        if (!model_.DrawGlyph) setText(FromCp1251(model_.Caption()));
        setEnabled(model_.Enabled());
        if (model_.HasSideGlyph()) {
            if (icon().isNull()) setIcon(SideGlyph());
            setLayoutDirection(model_.GlyphRight() ? Qt::RightToLeft : Qt::LeftToRight);
        }
    }
};

// The cells of a string grid as a table model read on demand: the grid's
// fixed row (row 0) is the header, the other rows the table's rows. An
// editable grid takes each edit into its cell at once.
class GridModel : public QAbstractTableModel {
  public:
    explicit GridModel(StringGrid& grid) : grid_(grid) {}

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : shownRows_;
    }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : grid_.ColCount();
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if ((role != Qt::DisplayRole && role != Qt::EditRole) || !index.isValid()) return {};
        return FromCp1251(grid_.Cell(index.column(), index.row() + grid_.FixedRows));
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
        return FromCp1251(grid_.Cell(section, 0));
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        const Qt::ItemFlags flags = QAbstractTableModel::flags(index);
        return grid_.Editable() ? flags | Qt::ItemIsEditable : flags;
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (role != Qt::EditRole || !index.isValid()) return false;
        RunGuarded([&] {
            grid_.SetCell(index.column(), index.row() + grid_.FixedRows,
                          ToCp1251(value.toString()));
        });
        emit dataChanged(index, index);
        return true;
    }

    // Follows the grid's row count: rows added or removed at the end keep
    // the user's place and an open cell editor (the view repaints the
    // cells, which are read on demand).
    void FollowRowCount() {
        const int rows = std::max(grid_.RowCount() - grid_.FixedRows, 0);
        if (rows > shownRows_) {
            beginInsertRows({}, shownRows_, rows - 1);
            shownRows_ = rows;
            endInsertRows();
        } else if (rows < shownRows_) {
            beginRemoveRows({}, rows, shownRows_ - 1);
            shownRows_ = rows;
            endRemoveRows();
        }
    }

  private:
    StringGrid& grid_;
    int shownRows_ = 0;
};

// Hands each character typed into a cell editor to the grid's key handler
// first; a key it refuses does not reach the cell.
class GridCellDelegate : public QStyledItemDelegate {
  public:
    GridCellDelegate(QObject* parent, StringGrid& grid)
        : QStyledItemDelegate(parent), grid_(grid) {}

  protected:
    bool eventFilter(QObject* editor, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            auto& keyEvent = static_cast<QKeyEvent&>(*event);
            for (const char typed : TypedKeys(keyEvent)) {
                if (typed == '\r' || typed == '\t' || typed == '\x1B' || typed == '\b') continue;
                char key = typed;
                RunGuarded([&] { grid_.KeyPress(key); });
                if (key == 0) return true;
            }
        }
        return QStyledItemDelegate::eventFilter(editor, event);
    }

  private:
    StringGrid& grid_;
};

// The grid's fixed row: each title on the grid's fixed colour in a raised
// cell, written from the cell's left edge and cut at its right, so that a
// title wider than its column keeps its beginning.
class GridHeader : public QHeaderView {
  public:
    GridHeader(StringGrid& grid, QWidget* parent)
        : QHeaderView(Qt::Horizontal, parent), grid_(grid) {}

  protected:
    void paintSection(QPainter* painter, const QRect& rect, int section) const override {
        painter->save();
        painter->setClipRect(rect, Qt::IntersectClip);
        painter->fillRect(rect, ScreenColour(grid_.FixedColour));
        painter->setPen(Qt::white);
        painter->drawLine(rect.topLeft(), rect.topRight());
        painter->drawLine(rect.topLeft(), rect.bottomLeft());
        painter->setPen(Qt::black);
        painter->drawLine(rect.topRight(), rect.bottomRight());
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        painter->setPen(palette().color(QPalette::ButtonText));
        painter->drawText(rect.adjusted(kTextIndent, 0, -1, -1), Qt::AlignLeft | Qt::AlignVCenter,
                          FromCp1251(grid_.Cell(section, 0)));
        painter->restore();
    }

  private:
    static constexpr int kTextIndent = 2;  // pixels between the cell's edge and its title
    StringGrid& grid_;
};

class StringGridView : public View<QTableView, StringGrid> {
  public:
    explicit StringGridView(StringGrid& grid)
        : View(grid), cells_(grid), refresh_(*this, [this] { Refresh(); }) {
        setHorizontalHeader(new GridHeader(grid, this));
        setModel(&cells_);
        verticalHeader()->hide();
        verticalHeader()->setMinimumSectionSize(1);
        verticalHeader()->setDefaultSectionSize(grid.DefaultRowHeight);
        if (grid.FixedRows == 0) horizontalHeader()->hide();
        horizontalHeader()->setFixedHeight(grid.DefaultRowHeight);
        if (grid.Editable()) {
            setItemDelegate(new GridCellDelegate(this, grid));
            setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
        } else {
            setEditTriggers(QAbstractItemView::NoEditTriggers);
        }
        // The user's selection becomes the grid's, in grid rows.
        connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
            const QModelIndexList selected = selectionModel()->selectedIndexes();
            if (selected.isEmpty()) return;
            int top = selected.front().row();
            int bottom = top;
            for (const QModelIndex& index : selected) {
                top = std::min(top, index.row());
                bottom = std::max(bottom, index.row());
            }
            model_.SetSelected(top + model_.FixedRows, bottom + model_.FixedRows);
        });
        Refresh();
    }

  protected:
    // The grid hears of every move to a cell and may refuse it.
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
        QTableView::currentChanged(current, previous);
        if (!current.isValid() || settling_) return;
        bool allowed = true;
        RunGuarded([&] {
            allowed = model_.SelectCell(current.column(), current.row() + model_.FixedRows);
        });
        if (!allowed && previous.isValid()) {
            FlagScope settling(settling_);
            setCurrentIndex(previous);
        }
    }

  private:
    void Show(Change) override { refresh_.Schedule(); }

    // Cells change in place without a model reset, so that a cell being
    // edited keeps what the user has typed so far.
    void Refresh() {
        cells_.FollowRowCount();
        viewport()->update();
        horizontalHeader()->viewport()->update();
        for (std::size_t column = 0; column < model_.ColWidths.size(); ++column)
            setColumnWidth(static_cast<int>(column), model_.ColWidths[column]);
    }

    GridModel cells_;
    bool settling_ = false;
    DeferredRefresh refresh_;
};

// Pages as tabs; each page lays out its own controls. The user's choice of
// tab becomes the active page of the model.
class PageControlView : public View<QTabWidget, PageControl> {
  public:
    explicit PageControlView(PageControl& pages) : View(pages) {
        connect(this, &QTabWidget::currentChanged, this, [this](int index) {
            if (writingWidget_ || index < 0) return;
            RunGuarded([&] { model_.SetActivePage(index); });
        });
        Show(Change::Content);
    }

  private:
    void Show(Change) override {
        FlagScope writing(writingWidget_);
        for (auto i = static_cast<std::size_t>(count()); i < model_.Pages().size(); ++i) {
            const PageControl::Page& page = model_.Pages()[i];
            auto* sheet = new QWidget;
            sheet->setObjectName(FromCp1251(page.name));
            LayOutControls(*sheet, page.controls);
            addTab(sheet, FromCp1251(page.caption));
        }
        setCurrentIndex(model_.ActivePage());
    }

    bool writingWidget_ = false;
};

// A row of text panels of the given widths, the last taking what is left.
class StatusBarView : public View<QWidget, StatusBar> {
  public:
    explicit StatusBarView(StatusBar& bar) : View(bar) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(2);
        for (std::size_t i = 0; i < bar.Panels().size(); ++i) {
            auto* panel = new QLabel;
            panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            if (i + 1 < bar.Panels().size()) panel->setFixedWidth(bar.Panels()[i].width);
            row->addWidget(panel, i + 1 < bar.Panels().size() ? 0 : 1);
            panels_.push_back(panel);
        }
        Show(Change::Content);
    }

  private:
    void Show(Change) override {
        for (std::size_t i = 0; i < panels_.size(); ++i)
            panels_[i]->setText(FromCp1251(model_.Panels()[i].text));
    }

    std::vector<QLabel*> panels_;
};

// A picture as a label with a pixmap, refreshed once after a run of drawing.
class ImageView : public View<QLabel, Image> {
  public:
    explicit ImageView(Image& image) : View(image), refresh_(*this, [this] { Refresh(); }) {
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        Refresh();
    }

  protected:
    void mousePressEvent(QMouseEvent* event) override {
        const QPoint at = event->position().toPoint();
        event->accept();
        RunGuarded([&] { model_.MouseDown(at.x(), at.y()); });
    }

  private:
    void Show(Change) override { refresh_.Schedule(); }

    void Refresh() {
        const Canvas& canvas = model_.Picture();
        if (const auto* drawn = dynamic_cast<const ImageCanvas*>(&canvas)) {
            setPixmap(QPixmap::fromImage(drawn->Image()));
            return;
        }
        QImage copy(canvas.Width(), canvas.Height(), QImage::Format_RGB32);
        for (int y = 0; y < canvas.Height(); ++y)
            for (int x = 0; x < canvas.Width(); ++x)
                copy.setPixel(x, y, 0xFF000000u | canvas.Pixel(x, y));
        setPixmap(QPixmap::fromImage(copy));
    }

    DeferredRefresh refresh_;
};

// A horizontal scroll bar; only the user's moves reach the model's handler.
class ScrollBarView : public View<QScrollBar, ScrollBar> {
  public:
    explicit ScrollBarView(ScrollBar& bar) : View(bar, Qt::Horizontal) {
        connect(this, &QScrollBar::valueChanged, this, [this](int value) {
            if (writing_) return;
            RunGuarded([&] { model_.UserScroll(value); });
        });
        Show(Change::Content);
    }

  private:
    void Show(Change) override {
        FlagScope writing(writing_);
        // The model's maximum is the last position the thumb's start reaches.
        setRange(model_.Min(), model_.Max());
        setPageStep(model_.PageSize());
        setValue(model_.Position());
    }

    bool writing_ = false;
};

// A check box or a radio button: the model decides the tick (for radio
// buttons the model's group box keeps one checked), a click only asks for it.
template <class Model, class Widget>
class TickView : public View<Widget, Model> {
  public:
    explicit TickView(Model& model) : View<Widget, Model>(model) {
        this->setText(FromCp1251(model.Caption()));
        this->setAutoExclusive(false);
        QObject::connect(this, &QAbstractButton::clicked, this, [this] {
            RunGuarded([this] { this->model_.UserClick(); });
            Show(Change::Content);
        });
        Show(Change::Content);
    }

  private:
    void Show(Change) override { this->setChecked(this->model_.Checked()); }
};

using CheckBoxView = TickView<CheckBox, QCheckBox>;
using RadioButtonView = TickView<RadioButton, QRadioButton>;

// A drop-down list: fills from the model tell nothing, the user's choice
// (`activated`) becomes the model's with its handler, and in an editable
// list every edit of the text is the model's typed text at once.
class ComboBoxView : public View<QComboBox, ComboBox> {
  public:
    explicit ComboBoxView(ComboBox& box) : View(box) {
        setEditable(box.Editable());
        // A typed text stays a typed text, not a new item.
        setInsertPolicy(QComboBox::NoInsert);
        connect(this, &QComboBox::activated, this,
                [this](int index) { RunGuarded([&] { model_.UserSelect(index); }); });
        if (QLineEdit* line = lineEdit())
            connect(line, &QLineEdit::textEdited, this, [this](const QString& text) {
                // The field already shows what the user typed.
                FlagScope typing(typing_);
                RunGuarded([&] { model_.UserType(ToCp1251(text)); });
            });
        Show(Change::Content);
    }

  private:
    void Show(Change) override {
        if (typing_) return;
        QStringList items;
        for (const std::string& item : model_.Items()) items.append(FromCp1251(item));
        QStringList shown;
        for (int i = 0; i < count(); ++i) shown.append(itemText(i));
        if (shown != items) {
            clear();
            addItems(items);
        }
        setCurrentIndex(model_.ItemIndex());
        const QString text = FromCp1251(model_.Text());
        if (isEditable() && currentText() != text) setEditText(text);
    }

    bool typing_ = false;
};

// Two arrow buttons side by side; each press goes to the model, which keeps
// the position.
class UpDownView : public View<QWidget, UpDown> {
  public:
    explicit UpDownView(UpDown& upDown) : View(upDown) {
        // The up arrow above the down one, the two sharing the stated size.
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        for (const UpDown::Arrow arrow : {UpDown::Arrow::Up, UpDown::Arrow::Down}) {
            auto* button = new QToolButton;
            const bool up = arrow == UpDown::Arrow::Up;
            button->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
            button->setObjectName(up ? "up" : "down");
            button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
            connect(button, &QToolButton::clicked, this,
                    [this, arrow] { RunGuarded([&] { model_.UserClick(arrow); }); });
            column->addWidget(button);
        }
    }
};

// A number field with arrows; every value the user gives reaches the model,
// which keeps it in range.
class SpinEditView : public View<QSpinBox, SpinEdit> {
  public:
    explicit SpinEditView(SpinEdit& spin) : View(spin) {
        setRange(spin.Min(), spin.Max());
        connect(this, &QSpinBox::valueChanged, this, [this](int value) {
            if (!writing_) RunGuarded([&] { model_.SetValue(value); });
        });
        Show(Change::Content);
    }

  private:
    void Show(Change) override {
        FlagScope writing(writing_);
        setValue(model_.Value());
    }

    bool writing_ = false;
};

class GroupBoxView : public View<QGroupBox, GroupBox> {
  public:
    explicit GroupBoxView(GroupBox& box) : View(box, FromCp1251(box.Caption())) {
        LayOutControls(*this, box.Controls());
    }
};

// The pictures of tree nodes, drawn here: a rounded square in a colour of
// its own for each picture index with a small white mark, lists as folders.
QIcon DrawNodePicture(int index) {
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = QColor::fromHsv((index * 97) % 360, 150, 205);
    painter.setPen(QPen(colour.darker(170), 1));
    painter.setBrush(colour);
    constexpr int kListPicture = 25;
    if (index == kListPicture) {
        painter.drawRect(QRectF(1.5, 2.5, 6, 3));
        painter.drawRect(QRectF(1.5, 4.5, 13, 9));
        return QIcon(picture);
    }
    painter.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 3, 3);
    painter.setPen(QPen(Qt::white, 1.6));
    painter.setBrush(Qt::white);
    switch (index % 4) {
        case 0:
            painter.drawLine(QPointF(4.5, 8), QPointF(11.5, 8));
            break;
        case 1:
            painter.drawEllipse(QPointF(8, 8), 2, 2);
            break;
        case 2:
            painter.drawLine(QPointF(8, 4.5), QPointF(8, 11.5));
            break;
        default:
            painter.drawLine(QPointF(5, 5), QPointF(11, 11));
            break;
    }
    return QIcon(picture);
}

// A tree view. The widget is rebuilt from the model once after a run of
// changes. The user's actions reach the model after Qt's own handling of
// them has finished, a mouse press as the click and then the change of
// selection whatever order Qt reports them in, so that a handler that
// rebuilds the tree never deletes an item Qt is still working on.
class TreeViewView : public View<QTreeWidget, TreeView> {
  public:
    explicit TreeViewView(TreeView& tree) : View(tree), refresh_(*this, [this] { Refresh(); }) {
        setHeaderHidden(true);
        setColumnCount(1);
        setUniformRowHeights(true);
        setIndentation(19);
        setIconSize(QSize(16, 16));
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setSelectionMode(QAbstractItemView::SingleSelection);
        connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
            if (writing_ || pressing_) return;
            Later([this, node = NodeOf(current)] { model_.UserSelect(node); });
        });
        Refresh();
    }

  protected:
    // A mouse click selects the node under the pointer through the model,
    // click first; Qt's own change of the current item during the press or
    // the release (its order differs between styles) is not passed on.
    void mousePressEvent(QMouseEvent* event) override {
        const int node = NodeOf(itemAt(event->position().toPoint()));
        {
            FlagScope pressing(pressing_);
            QTreeWidget::mousePressEvent(event);
        }
        Later([this, node] { model_.UserClick(node); });
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        FlagScope pressing(pressing_);
        QTreeWidget::mouseReleaseEvent(event);
    }

  private:
    void Show(Change change) override {
        if (change == Change::Caret) {
            ShowSelection();
        } else {
            refresh_.Schedule();
        }
    }

    // The model's number of an item of the build shown; kNone for no item
    // or an item of an earlier build.
    int NodeOf(const QTreeWidgetItem* item) const {
        if (!item || shownBuild_ != model_.Build()) return TreeView::kNone;
        return item->data(0, Qt::UserRole).toInt();
    }

    // Runs a model action once the event being handled has returned. An
    // action picked on items of an earlier build is not run as such: a click
    // then selects nothing.
    void Later(std::function<void()> action) {
        QMetaObject::invokeMethod(
            this,
            [this, action = std::move(action)] {
                RunGuarded(action);
                ShowSelection();
            },
            Qt::QueuedConnection);
    }

    void Refresh() {
        FlagScope writing(writing_);
        setUpdatesEnabled(false);
        clear();
        items_.assign(static_cast<std::size_t>(model_.NodeCount()), nullptr);
        QList<QTreeWidgetItem*> roots;
        bool allExpanded = true;
        // A parent is always added before its children, and siblings in
        // their order, so one pass in node order builds the tree.
        for (int i = 0; i < model_.NodeCount(); ++i) {
            const TreeView::Node& node = model_.At(i);
            auto* item = new QTreeWidgetItem;
            item->setText(0, FromCp1251(node.text));
            item->setIcon(0, Picture(node.imageIndex));
            item->setData(0, Qt::UserRole, i);
            items_[static_cast<std::size_t>(i)] = item;
            if (node.parent == TreeView::kNone) {
                roots.append(item);
            } else {
                items_[static_cast<std::size_t>(node.parent)]->addChild(item);
            }
            allExpanded = allExpanded && node.expanded == !node.children.empty();
        }
        addTopLevelItems(roots);
        if (allExpanded) {
            expandAll();
        } else {
            for (int i = 0; i < model_.NodeCount(); ++i)
                items_[static_cast<std::size_t>(i)]->setExpanded(model_.At(i).expanded);
        }
        shownBuild_ = model_.Build();
        ShowSelection();
        setUpdatesEnabled(true);
    }

    void ShowSelection() {
        if (shownBuild_ != model_.Build()) return;  // the refresh shows it
        FlagScope writing(writing_);
        const int selected = model_.Selected();
        QTreeWidgetItem* item =
            selected == TreeView::kNone ? nullptr : items_[static_cast<std::size_t>(selected)];
        if (currentItem() != item) setCurrentItem(item);
        if (!item) clearSelection();
    }

    const QIcon& Picture(int index) {
        if (index < 0) index = 0;
        if (static_cast<std::size_t>(index) >= pictures_.size())
            pictures_.resize(static_cast<std::size_t>(index) + 1);
        QIcon& picture = pictures_[static_cast<std::size_t>(index)];
        if (picture.isNull()) picture = DrawNodePicture(index);
        return picture;
    }

    std::vector<QTreeWidgetItem*> items_;  // by node number, of the build shown
    std::vector<QIcon> pictures_;
    std::uint64_t shownBuild_ = 0;
    bool writing_ = false;
    bool pressing_ = false;
    DeferredRefresh refresh_;
};

template <class Model, class View>
QWidget* TryView(Control& control) {
    if (auto* model = dynamic_cast<Model*>(&control)) return new View(*model);
    return nullptr;
}

}  // namespace

QWidget* CreateControlView(Control& control) {
    using Factory = QWidget* (*)(Control&);
    static const Factory factories[] = {
        TryView<Memo, MemoView>,
        TryView<TreeView, TreeViewView>,
        TryView<RichEdit, RichEditView>,
        TryView<ListBox, ListBoxView>,
        TryView<Label, LabelView>,
        TryView<ProgressBar, ProgressBarView>,
        TryView<Button, ButtonView>,
        TryView<StringGrid, StringGridView>,
        TryView<PageControl, PageControlView>,
        TryView<StatusBar, StatusBarView>,
        TryView<Image, ImageView>,
        TryView<Edit, EditView>,
        TryView<ScrollBar, ScrollBarView>,
        TryView<CheckBox, CheckBoxView>,
        TryView<ComboBox, ComboBoxView>,
        TryView<UpDown, UpDownView>,
        TryView<SpinEdit, SpinEditView>,
        TryView<RadioButton, RadioButtonView>,
        TryView<GroupBox, GroupBoxView>,
    };
    for (const Factory factory : factories) {
        if (QWidget* view = factory(control)) {
            ShowLook(*view, control.Appearance(), dynamic_cast<GroupBox*>(&control) != nullptr);
            return view;
        }
    }
    throw std::logic_error("no view for the control " + control.Name());
}

}  // namespace ui::qt
