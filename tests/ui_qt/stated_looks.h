#pragma once

#include <QWidget>
#include <string>

#include "ui/form.h"
#include "ui/qt/form_window.h"

// Checks a form as the Qt renderer draws it against what the form states:
// each control with a stated place stands exactly where ui::Arrange puts it
// inside its parent (a stated size of 0, the natural one, is not compared),
// each stated font is drawn in its screen face at its pixel size and weight,
// with its colour, and each stated background is the view's; a grid's
// header is drawn in its fixed colour; the window has its stated client size
// (or whole size), the flags of its frame and stays on top as stated.
// Failures name the control.
//
// The first form renders the form in a window of its own, shown on the
// offscreen platform; the second checks a window already shown.
void ExpectStatedLooks(ui::Form& form);
void ExpectStatedLooks(ui::qt::FormWindow& window);

// Writes the window as drawn into <build>/screenshots/<name>.png and names
// the file in the test's output.
void SaveScreenshot(QWidget& window, const std::string& name);
// Saves a picture already taken there, for a test that goes on to look at it.
void SaveScreenshot(const QImage& shot, const std::string& name);
