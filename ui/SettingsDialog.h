#pragma once
// What both settings dialogs do alike: they are shown modally, fill their
// controls from the settings at every showing (FormShow), and their help
// button shows the instruction window, which stays usable beside them.
#include <QDialog>

class QShowEvent;

class TSettingsDialog : public QDialog {
public:
    using QDialog::QDialog;

    // Shows the dialog modally: mrOk or mrCancel (platform/Dialogs.h).
    int ShowModal();

    // Copies the settings into the controls.
    virtual void FormShow() = 0;
    // Shows the instruction window FormInfo, not modal.
    void btnHelpClick();

protected:
    void showEvent(QShowEvent* event) override;
};
