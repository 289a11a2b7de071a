// The nickname form shown modally by the Qt renderer: the keys typed into its
// field reach its handler, a refused entry shows Qt's box, and the entry
// that is taken ends the modal show.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

#include "recogniser/recording_sink.h"
#include "recogniser/small_forms.h"
#include "ui/qt/desktop.h"
#include "ui/qt/modal.h"
#include "ui_qt/qt_support.h"

namespace {

TEST(SmallFormsView, TheNicknameTypedAndEnteredEndsTheModalShow) {
    TestApplication();
    EngineFixture f;
    SpeechLoader& store = f.engine->speechLoader;
    store.slotWords[0] = "да";
    store.slotWords[1] = "нет";
    f.engine->patternCount = 2;
    ui::qt::QtMessageBoxes qtBoxes;
    ui::MessageBoxes* boxes = &qtBoxes;
    TLoginF login(*f.engine, boxes);
    ui::Application application;
    ui::qt::Desktop desktop(application, {&login});
    ui::qt::QtModalShows modal(desktop);
    auto& field = *qobject_cast<QLineEdit*>(desktop.Window(login)->View(login.NikEdit));
    auto& fromMemory =
        *qobject_cast<QRadioButton*>(desktop.Window(login)->View(login.DicFromMemC));
    EXPECT_EQ(fromMemory.text(), Q("текущий"));

    QString refusedTitle;
    QString refusedText;
    QObject guard;
    QTimer::singleShot(0, &guard, [&] {
        ExceptionBoxWatch watch;  // reads and closes the box of the empty entry
        QTest::keyClick(&field, Qt::Key_Return);
        refusedTitle = watch.title;
        refusedText = watch.text;
        fromMemory.click();
        Type(&field, Q("спк"));
        QTest::keyClick(&field, Qt::Key_Return);
    });
    // Should the entry never end the show, the form is hidden after a while,
    // so the test fails instead of waiting for ever.
    QTimer::singleShot(10000, &guard, [&] { login.Hide(); });
    modal.ShowModal(login);

    EXPECT_EQ(refusedTitle, Q("Введите что-нибудь"));
    EXPECT_EQ(refusedText, Q("Не то"));
    EXPECT_TRUE(login.enteredNickname);
    EXPECT_EQ(store.nickname, "спк");
    EXPECT_TRUE(login.DicFromMemC.Checked());
    EXPECT_EQ(store.currentDictionary, (std::vector<std::string>{"да", "нет"}));
}

}  // namespace
