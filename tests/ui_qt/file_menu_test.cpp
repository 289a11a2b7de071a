#include <gtest/gtest.h>

#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <functional>
#include <memory>

#include "dispatch/workbench.h"
#include "qt_support.h"
#include "support/scripted_file_dialogs.h"
#include "support/text.h"
#include "texts/tamr_agregate.h"
#include "texts/text_files.h"
#include "ui/qt/desktop.h"
#include "ui/qt/file_dialogs.h"

namespace {

class FileMenuWindowTest : public ::testing::Test {
  protected:
    FileMenuWindowTest() {
        TestApplication();
        w.fileDialogs = &dialogs;
        desktop = std::make_unique<ui::qt::Desktop>(
            w.application,
            std::vector<ui::Form*>{&w.console, &w.fileListForm, &w.wordForm, &w.textForm});
        bench.Start();
    }

    ScratchDir dir;
    ScriptedFileDialogs dialogs;
    Workbench bench;
    Workspace& w = bench.workspace;
    std::unique_ptr<ui::qt::Desktop> desktop;
};

TEST_F(FileMenuWindowTest, OpenInTheFileMenuLoadsTheChosenText) {
    ui::qt::FormWindow& console = *desktop->Window(w.console);
    auto* menu = console.findChild<QMenu*>("MFile");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->actions().size(), 10);
    auto* open = console.findChild<QAction*>("MFileOpen");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->text(), Q("&Открыть..."));

    const std::string path = dir.Write("article.txt", "Текст статьи");
    dialogs.Answer({path});
    open->trigger();
    QCoreApplication::processEvents();  // the grid view refreshes after the refill

    ASSERT_EQ(w.workTextList->Count(), 1);
    ui::qt::FormWindow& objects = *desktop->Window(w.fileListForm);
    EXPECT_TRUE(objects.isVisible());
    auto* grid = qobject_cast<QTableView*>(objects.View(w.fileListForm.FileList));
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->model()->rowCount(), 2);  // the text, then the empty row
    EXPECT_EQ(grid->model()->index(0, 0).data().toString(), Q(path));
    const auto& lines = w.console.Console.Lines();
    EXPECT_EQ(AsUtf8(LinesFrom(lines, lines.size() - 2)),
              AsUtf8(std::vector<std::string>{"Загружено 1 файлов", ">"}));
}

// Runs `act` on the file dialog as soon as it shows, modal, in its own loop.
void WhenDialogShows(QObject& context, std::function<void(QFileDialog&)> act) {
    auto* timer = new QTimer(&context);
    QObject::connect(timer, &QTimer::timeout, &context, [timer, act = std::move(act)] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        timer->stop();
        act(*dialog);
    });
    timer->start(10);
}

// Qt's own dialog: the form's filter, and the chosen path in code page 1251.
TEST(QtFileDialogsTest, TheChosenFileComesBackInCodePage1251) {
    TestApplication();
    ScratchDir dir;
    const std::string name = "запись.wav";
    dir.Write(Cp1251ToUtf8(name), "RIFF");
    const ui::OpenFileDialog request{"OpenSpeech", "звуковые файлы(*.wav)", "*.wav", true, false};
    ui::qt::QtFileDialogs dialogs;

    QString filter;
    {
        QObject context;
        WhenDialogShows(context, [&](QFileDialog& dialog) {
            filter = dialog.nameFilters().join("|");
            dialog.setDirectory(QString::fromStdString(dir.File("")));
            dialog.selectFile(QString::fromUtf8(Cp1251ToUtf8(name)));
            static_cast<QDialog&>(dialog).accept();  // public as a QDialog
        });
        EXPECT_EQ(dialogs.Open(request), std::vector<std::string>{dir.File(name)});
    }
    // The text that names its mask already is the whole entry; one that
    // does not gets it added.
    EXPECT_EQ(filter, Q("звуковые файлы(*.wav)"));
    {
        QObject context;
        const ui::OpenFileDialog plain{"OpenDict", "файлы словарей", "*.dic", true, false};
        WhenDialogShows(context, [&](QFileDialog& dialog) {
            filter = dialog.nameFilters().join("|");
            dialog.reject();
        });
        EXPECT_TRUE(dialogs.Open(plain).empty());
    }
    EXPECT_EQ(filter, Q("файлы словарей (*.dic)"));

    QObject context;
    WhenDialogShows(context, [](QFileDialog& dialog) { dialog.reject(); });
    EXPECT_TRUE(dialogs.Open(request).empty());
}

// The dialog that "Файл" opens speaks Russian: Qt's translations are loaded
// when the windows are.
TEST_F(FileMenuWindowTest, TheFileDialogOfTheFileMenuSpeaksRussian) {
    ui::qt::QtFileDialogs qtDialogs;
    w.fileDialogs = &qtDialogs;
    QStringList buttons;
    QObject context;
    WhenDialogShows(context, [&](QFileDialog& dialog) {
        for (const QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->isVisible()) buttons << button->text().remove('&');
        dialog.reject();
    });
    desktop->Window(w.console)->findChild<QAction*>("MFileOpen")->trigger();
    buttons.sort();
    EXPECT_EQ(buttons, QStringList({Q("Открыть"), Q("Отмена")}));
    EXPECT_EQ(w.workTextList->Count(), 0);
}

}  // namespace
