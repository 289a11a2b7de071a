#include "ui/qt/file_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QStringList>

#include "ui/qt/form_window.h"
#include "ui/qt/modal.h"
#include "ui/qt/qt_text.h"

namespace ui::qt {

namespace {

// Qt reads the mask from the parentheses at the end of a filter entry; a
// text that ends with its mask already is the whole entry.
QString FilterEntry(const std::string& text, const std::string& mask) {
    const QString shown = FromCp1251(text);
    const QString pattern = "(" + FromCp1251(mask) + ")";
    return shown.endsWith(pattern) ? shown : shown + " " + pattern;
}

void Prepare(QFileDialog& dialog, const std::string& name, const std::string& filterText,
             const std::string& mask) {
    PlaceAboveTheProgram(dialog);
    dialog.setObjectName(FromCp1251(name));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // A dialog without a filter lists every file.
    if (!mask.empty()) dialog.setNameFilter(FilterEntry(filterText, mask));
}

}  // namespace

std::vector<std::string> QtFileDialogs::Open(const OpenFileDialog& request) {
    QFileDialog dialog;
    Prepare(dialog, request.name, request.filterText, request.mask);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Qt chooses several files only among existing ones.
    if (request.multiSelect) {
        dialog.setFileMode(QFileDialog::ExistingFiles);
    } else {
        dialog.setFileMode(request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    }
    std::vector<std::string> chosen;
    if (ExecOnScreen(dialog) != QDialog::Accepted) return chosen;
    for (const QString& path : dialog.selectedFiles()) chosen.push_back(ToCp1251(path));
    return chosen;
}

std::string QtFileDialogs::Save(const SaveFileDialog& request) {
    QFileDialog dialog;
    Prepare(dialog, request.name, request.filterText, request.mask);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!request.defaultExtension.empty())
        dialog.setDefaultSuffix(FromCp1251(request.defaultExtension));
    if (ExecOnScreen(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return ToCp1251(dialog.selectedFiles().front());
}

std::string QtFileDialogs::ChooseFolder(const std::string& caption) {
    QFileDialog dialog(nullptr, FromCp1251(caption), QDir::currentPath());
    PlaceAboveTheProgram(dialog);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (ExecOnScreen(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return ToCp1251(dialog.selectedFiles().front());
}

}  // namespace ui::qt
