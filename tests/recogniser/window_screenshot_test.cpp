// The recogniser's main window drawn by the Qt renderer on the offscreen
// platform: both pages, with their Cyrillic texts.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <set>

#include "recogniser/main_form.h"
#include "ui/qt/desktop.h"
#include "ui_qt/qt_support.h"
#include "ui_qt/stated_looks.h"

namespace {

// The colours of a view's area in the window's picture.
std::set<QRgb> ColoursOf(const QImage& shot, const QWidget& window, const QWidget& view) {
    const QRect area(view.mapTo(&window, QPoint(0, 0)), view.size());
    std::set<QRgb> colours;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (shot.rect().contains(x, y)) colours.insert(shot.pixel(x, y));
    return colours;
}

TEST(WindowScreenshot, BothPagesShowTheirCyrillicTexts) {
    TestApplication();
    ui::Application application;
    TMainForm form(application);
    ui::qt::Desktop desktop(application, {&form});
    ui::qt::FormWindow& window = *desktop.Window(form);
    // A recognised word draws its trace diagrams.
    const std::string folder = std::string(TAMR_TEST_DATA) + "/recogniser/words/";
    form.Recogniser().LoadPatterns({folder + "один0.wav", folder + "два0.wav"});
    form.Recogniser().RecogniseFiles({folder + "два1.wav"});
    QCoreApplication::processEvents();

    auto* pager = qobject_cast<QTabWidget*>(window.View(form.Pager));
    ASSERT_NE(pager, nullptr);
    ASSERT_EQ(pager->count(), 2);
    EXPECT_EQ(pager->tabText(0), Q("Операции"));
    EXPECT_EQ(pager->tabText(1), Q("Настройки"));

    struct Page {
        int index;
        const ui::Label& label;
        const char* file;
    };
    for (const Page& page : {Page{0, form.StateLabel, "ardel_operations"},
                             Page{1, form.BufALabel, "ardel_settings"}}) {
        form.Pager.SetActivePage(page.index);
        QCoreApplication::processEvents();
        EXPECT_EQ(pager->currentIndex(), page.index);
        const QImage shot = window.grab().toImage();
        SaveScreenshot(shot, page.file);
        EXPECT_EQ(shot.size(), window.size());

        auto* label = qobject_cast<QLabel*>(window.View(page.label));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), Q(page.label.Caption()));
        ASSERT_TRUE(label->isVisible()) << page.label.Name();
        // The caption was drawn: more than the background's colour.
        EXPECT_GT(ColoursOf(shot, window, *label).size(), 2u) << page.label.Name();
    }
    form.Pager.SetActivePage(0);
    QCoreApplication::processEvents();
    const QImage shot = window.grab().toImage();
    for (const ui::Image* image : {&form.Image1, &form.Image2}) {
        const QWidget* view = window.View(*image);
        ASSERT_NE(view, nullptr);
        EXPECT_GT(ColoursOf(shot, window, *view).size(), 2u) << image->Name();
    }

    // A line the user selects in the word list is the model's selection.
    form.WordList.AddItem("да");
    form.WordList.AddItem("нет");
    auto* words = qobject_cast<QListWidget*>(window.View(form.WordList));
    ASSERT_NE(words, nullptr);
    words->setCurrentRow(1);
    EXPECT_EQ(form.WordList.ItemIndex(), 1);
}

}  // namespace
