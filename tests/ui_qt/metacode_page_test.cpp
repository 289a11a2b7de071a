#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <memory>

#include "dispatch/workbench.h"
#include "metacode/meta_code.h"
#include "qt_support.h"
#include "support/text.h"
#include "ui/qt/desktop.h"

namespace {

// A generation ends by showing its task and result on the task page of the
// text window, drawn by the Qt renderer.
TEST(MetaCodePageTest, AGeneratedTaskAndItsResultShowInTheTwoMemos) {
    TestApplication();
    Workbench bench;
    Workspace& w = bench.workspace;
    ui::qt::Desktop desktop(w.application, {&w.console, &w.fileListForm, &w.textForm});
    bench.Start();
    w.console.EnterLine("create metacode m");
    w.console.EnterLine("create task in metacode 0 t");
    w.metaCodes[0]->taskResults[0]->taskLines = {"diap#section", "48@57", "endsection",
                                                  "number#number c"};
    w.console.EnterLine("generate code SNW1IsIn 0 0");
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();

    const auto view = [&](const ui::Control& memo) -> QPlainTextEdit& {
        auto* shown = qobject_cast<QPlainTextEdit*>(desktop.Window(w.textForm)->View(memo));
        if (!shown) throw std::logic_error("no view of " + memo.Name());
        return *shown;
    };
    QPlainTextEdit& task = view(w.textForm.TaskMemo);
    QPlainTextEdit& result = view(w.textForm.ResultMemo);
    EXPECT_TRUE(task.isVisible());
    EXPECT_TRUE(result.isVisible());
    EXPECT_EQ(Shown(task), w.metaCodes[0]->taskResults[0]->taskLines);
    EXPECT_EQ(Shown(result),
              (std::vector<std::string>{"code#code", "((c>=48)&&(c<=57))", "endcode"}));
}

}  // namespace
