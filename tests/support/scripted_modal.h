#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ui/modal.h"

// Message boxes that only record what they were asked to show.
class RecordedMessageBoxes : public ui::MessageBoxes {
  public:
    struct Box {
        std::string text;
        std::string caption;
        bool operator==(const Box&) const = default;
    };
    void Inform(const std::string& text, const std::string& caption) override {
        shown.push_back({text, caption});
    }
    std::vector<Box> shown;
};

// Modal shows driven by a scripted user: each form's script runs while the
// form is shown, and a form its script leaves open is closed as by its title
// bar, so a show always returns.
class ScriptedModalShows : public ui::ModalShows {
  public:
    using Script = std::function<void(ui::Form& form)>;

    void On(const std::string& formName, Script script) { scripts_[formName] = std::move(script); }

    void ShowModal(ui::Form& form) override {
        shown.push_back(form.Name());
        form.Show();
        if (const auto script = scripts_.find(form.Name()); script != scripts_.end())
            script->second(form);
        if (form.Visible()) form.Close();
    }

    std::vector<std::string> shown;  // the forms' names, in the order shown

  private:
    std::map<std::string, Script> scripts_;
};
