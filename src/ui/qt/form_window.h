#pragma once

#include <QMainWindow>
#include <memory>
#include <vector>

#include "ui/form.h"
#include "ui/qt/subscription.h"

namespace ui::qt {

// A top-level window showing one form: its caption, position and size, its
// menu bar and the views of its controls (see LayOutControls). It follows
// the form's visibility; a user who closes it hides the form.
class FormWindow : public QMainWindow {
  public:
    explicit FormWindow(Form& form);

    Form& Model() { return form_; }
    // The view of one of the form's controls, found by its name; null when
    // the form has no control of that name.
    QWidget* View(const Control& control) const;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    void Show(Change change);
    void BuildMenu();

    Form& form_;
    std::vector<std::unique_ptr<Subscription>> menuSubscriptions_;
    Subscription subscription_;
};

}  // namespace ui::qt
