#pragma once
// Window tests: the operator's keys in Qt's own save dialog (the program's
// file dialog hook, platform/qt/QtFileDialog.cpp), sent to the widget that
// has the focus as a keyboard sends them.
#include "tests/support/WhenModalShows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTest>

// The widget a keyboard's keys go to: the open completion list's, else the
// one with the focus (once the window that shows has it).
inline QWidget* KeyboardFocus() {
    (void)QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, 2000);
    if (QWidget* popup = QApplication::activePopupWidget()) return popup->focusWidget() ? popup->focusWidget() : popup;
    return QApplication::focusWidget();
}

// What the operator met in the dialog.
struct TSaveDialogKeys {
    QString Field;     // the object name of the widget the name was typed into
    QString Question;  // the dialog's question whether to replace a file; empty when none
};

// When the next file dialog shows: types Name and presses Enter (again
// when the first only closed the completion list). A question whether to
// replace a file is noted in Seen and answered with Answer; a dialog still
// open then (the answer was No) is left with Esc. Seen must outlive the
// dialog.
inline void TypeInNextSaveDialog(const QString& name, QMessageBox::StandardButton answer, TSaveDialogKeys& seen) {
    seen = {};
    WhenModalShowsOf<QFileDialog>([name, answer, &seen](QFileDialog* dialog) {
        WhenModalShowsOf<QMessageBox>(
            [answer, &seen](QMessageBox* box) {
                seen.Question = box->text();
                box->button(answer)->setFocus();
                QTest::keyClick(KeyboardFocus(), Qt::Key_Space);
            },
            dialog);
        seen.Field = KeyboardFocus() ? KeyboardFocus()->objectName() : QString();
        QTest::keyClicks(KeyboardFocus(), name);
        for (int i = 0; i < 2 && dialog->isVisible() && seen.Question.isEmpty(); ++i)
            QTest::keyClick(KeyboardFocus(), Qt::Key_Return);
        if (!dialog->isVisible()) return;
        // A desktop gives the keyboard back to the dialog when its box
        // closes; the offscreen platform leaves that to the test.
        dialog->activateWindow();
        (void)QTest::qWaitForWindowActive(dialog);
        QTest::keyClick(KeyboardFocus(), Qt::Key_Escape);
    });
}
