#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTimer>
#include <QtTest/QTest>
#include <string>
#include <vector>

#include "ui/qt/exception_box.h"
#include "ui/qt/qt_text.h"

// One application for the whole test program, on the offscreen platform.
// Made on first use, so that listing the tests needs no Qt.
QApplication& TestApplication();

// Types the text into the widget key by key, as a keyboard does: Latin-1
// characters through QTest, others as key events carrying their text.
inline void Type(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, c.toLatin1());
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

// Code page 1251 literals of the tests as Qt text, and back.
inline QString Q(const std::string& text) { return ui::qt::FromCp1251(text); }

// The lines a plain text view shows once the events pending have been
// processed (printed lines join the view then), in code page 1251.
inline std::vector<std::string> Shown(const QPlainTextEdit& view) {
    QCoreApplication::processEvents();
    std::vector<std::string> lines;
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next())
        lines.push_back(ui::qt::ToCp1251(block.text()));
    return lines;
}

// Watches for the exception box: the next modal message box is read and
// closed as soon as the event loop runs inside it.
class ExceptionBoxWatch {
  public:
    ExceptionBoxWatch() {
        QTimer::singleShot(0, &context_, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            shown = true;
            title = box->windowTitle();
            text = box->text();
            box->done(QMessageBox::Ok);
        });
    }
    bool shown = false;
    QString title;
    QString text;

  private:
    QObject context_;  // the check is dropped when the watch ends unused
};
