#include "ui/SettingsDialog.h"

#include "platform/Dialogs.h"
#include "ui/FormInfo.h"
#include "ui/SettingsDialogParts.h"

#include <QApplication>
#include <QShowEvent>
#include <QWindow>

namespace {

QWindow* WindowOf(QWidget* widget) {
    if (!widget) return nullptr;
    widget->winId();  // makes sure the native window exists
    return widget->windowHandle();
}

// A modal dialog blocks every window but those transient for it: the
// instruction window is handed to the innermost settings dialog open, and
// back to the one still open (or none) when that closes.
void HandInstructionTo(QWidget* dialog) {
    if (QWindow* info = WindowOf(FormInfo)) info->setTransientParent(WindowOf(dialog));
}

}  // namespace

int TSettingsDialog::ShowModal() {
    const int result = exec();
    if (FormInfo && FormInfo->windowHandle() && FormInfo->windowHandle()->transientParent() == windowHandle())
        HandInstructionTo(QApplication::activeModalWidget());
    return result == QDialog::Accepted ? mrOk : mrCancel;
}

void TSettingsDialog::btnHelpClick() {
    if (!FormInfo) return;
    HandInstructionTo(this);
    FormInfo->show();
    FormInfo->raise();
    FormInfo->activateWindow();
}

// Spontaneous show events come from the window system (a window restored),
// not from a new showing.
void TSettingsDialog::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) Guarded([this] { FormShow(); });
    QDialog::showEvent(event);
}
