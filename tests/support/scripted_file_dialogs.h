#pragma once

#include <deque>
#include <string>
#include <vector>

#include "ui/file_dialogs.h"

// File dialogs that answer from a script, for tests: each dialog run takes
// the next answer (an empty answer cancels, and so does running out of
// answers) and is recorded, so a test can check which dialog ran.
class ScriptedFileDialogs : public ui::FileDialogs {
  public:
    void Answer(std::vector<std::string> paths) { answers_.push_back(std::move(paths)); }
    void Cancel() { answers_.emplace_back(); }

    std::vector<std::string> Open(const ui::OpenFileDialog& dialog) override {
        opened.push_back(dialog);
        return Next();
    }
    std::string Save(const ui::SaveFileDialog& dialog) override {
        saved.push_back(dialog);
        std::vector<std::string> paths = Next();
        return paths.empty() ? std::string() : paths.front();
    }
    std::string ChooseFolder(const std::string& caption) override {
        folderCaptions.push_back(caption);
        std::vector<std::string> paths = Next();
        return paths.empty() ? std::string() : paths.front();
    }

    std::size_t Unanswered() const { return answers_.size(); }

    std::vector<ui::OpenFileDialog> opened;
    std::vector<ui::SaveFileDialog> saved;
    std::vector<std::string> folderCaptions;

  private:
    std::vector<std::string> Next() {
        if (answers_.empty()) return {};
        std::vector<std::string> paths = std::move(answers_.front());
        answers_.pop_front();
        return paths;
    }

    std::deque<std::vector<std::string>> answers_;
};
