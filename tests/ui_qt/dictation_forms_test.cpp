// The speaker and dictation forms on the desktop: the editable combo boxes,
// the spin edit, the modal show and the message boxes reach their models.

#include "speechbase/dictation_forms.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <memory>

#include "dispatch/workbench.h"
#include "qt_support.h"
#include "support/text.h"
#include "ui/qt/desktop.h"
#include "ui/qt/modal.h"

namespace {

class DictationFormsTest : public ::testing::Test {
  protected:
    DictationFormsTest() {
        TestApplication();
        desktop = std::make_unique<ui::qt::Desktop>(
            w.application, std::vector<ui::Form*>{&w.console, w.dictorForm.get(), w.dicForm.get()});
        bench.Start();
        modal = std::make_unique<ui::qt::QtModalShows>(*desktop);
        w.messageBoxes = &boxes;
        w.modalShows = modal.get();
    }

    template <class View>
    View& ViewOf(const ui::Form& form, const ui::Control& control) {
        View* view = qobject_cast<View*>(desktop->Window(form)->View(control));
        if (!view) throw std::logic_error("no view of " + control.Name());
        return *view;
    }

    Workbench bench;
    Workspace& w = bench.workspace;
    std::unique_ptr<ui::qt::Desktop> desktop;
    ui::qt::QtMessageBoxes boxes;
    std::unique_ptr<ui::qt::QtModalShows> modal;
};

TEST_F(DictationFormsTest, EditableComboTakesTypedTextAndChosenItems) {
    TDictorForm& form = *w.dictorForm;
    auto& surname = ViewOf<QComboBox>(form, form.SurnameEdit);
    ASSERT_TRUE(surname.isEditable());
    EXPECT_FALSE(ViewOf<QComboBox>(form, form.GenderEdit).isEditable());
    EXPECT_EQ(ViewOf<QComboBox>(form, form.GenderEdit).currentText(), Q("мужской"));

    Type(surname.lineEdit(), Q("Петров"));
    EXPECT_EQ(AsUtf8(form.SurnameEdit.Text()), AsUtf8("Петров"));
    EXPECT_EQ(form.SurnameEdit.ItemIndex(), -1);
    EXPECT_EQ(surname.count(), 0);  // a typed text is no item

    form.SurnameEdit.AddItem("Иванов");
    form.SurnameEdit.AddItem("Сидоров");
    ASSERT_EQ(surname.count(), 2);
    surname.setCurrentIndex(1);
    emit surname.activated(1);
    EXPECT_EQ(AsUtf8(form.SurnameEdit.Text()), AsUtf8("Сидоров"));
    // Typing again chooses no item.
    surname.lineEdit()->selectAll();
    Type(surname.lineEdit(), Q("Ким"));
    EXPECT_EQ(form.SurnameEdit.ItemIndex(), -1);
    EXPECT_EQ(AsUtf8(form.SurnameEdit.Text()), AsUtf8("Ким"));
    // The model's choice shows in the field.
    form.SurnameEdit.SetItemIndex(0);
    EXPECT_EQ(surname.currentText(), Q("Иванов"));
}

TEST_F(DictationFormsTest, SpinEditKeepsItsRange) {
    TDictorForm& form = *w.dictorForm;
    auto& age = ViewOf<QSpinBox>(form, form.AgeEdit);
    EXPECT_EQ(age.minimum(), 4);
    EXPECT_EQ(age.maximum(), 100);
    EXPECT_EQ(age.value(), 14);
    age.selectAll();
    Type(&age, "37");
    EXPECT_EQ(form.AgeEdit.Value(), 37);
    form.AgeEdit.SetValue(500);
    EXPECT_EQ(form.AgeEdit.Value(), 100);
    EXPECT_EQ(age.value(), 100);
}

// The speaker form shown modally: its window is modal and centred while the
// local loop runs, Next with empty fields puts up the message box, and closing the
// window ends the show.
TEST_F(DictationFormsTest, ModalShowRunsUntilTheFormCloses) {
    TDictorForm& form = *w.dictorForm;
    ui::qt::FormWindow& window = *desktop->Window(form);
    bool wasModal = false;
    std::unique_ptr<ExceptionBoxWatch> box;
    QTimer::singleShot(0, [&] {
        wasModal = window.isVisible() && window.windowModality() == Qt::ApplicationModal;
        box = std::make_unique<ExceptionBoxWatch>();
        ViewOf<QPushButton>(form, form.Next).click();
        window.close();
    });
    w.modalShows->ShowModal(form);

    EXPECT_TRUE(wasModal);
    // In the middle of the 1280 x 1024 screen.
    EXPECT_EQ(form.Left(), (1280 - form.Width()) / 2);
    EXPECT_EQ(form.Top(), (1024 - form.Height()) / 2);
    ASSERT_TRUE(box && box->shown);
    EXPECT_EQ(box->title, Q("некорректный ввод"));
    EXPECT_EQ(box->text, Q("хотя бы одно поле должно быть заполнено"));
    EXPECT_FALSE(form.Visible());
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.windowModality(), Qt::NonModal);
}

// The dictation form lays out its controls, the diagram place 11 among them.
TEST_F(DictationFormsTest, DictationFormShowsThePlaceOfTheRecording) {
    TDicForm& form = *w.dicForm;
    EXPECT_NE(desktop->Window(form)->View(form.Speech), nullptr);
    EXPECT_EQ(ViewOf<QPushButton>(form, form.Record).text(), Q("Запись"));
    form.Record.SetCaption("Стоп");
    EXPECT_EQ(ViewOf<QPushButton>(form, form.Record).text(), Q("Стоп"));
}

}  // namespace
