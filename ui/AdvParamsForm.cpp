#include "ui/AdvParamsForm.h"

#include "platform/Dialogs.h"

TAdvParamsForm* AdvParamsForm = nullptr;

TAdvParamsForm::TAdvParamsForm(QWidget* parent) : QDialog(parent) {
    setObjectName("AdvParamsForm");
    setWindowTitle("Дополнительные установки");
}

int TAdvParamsForm::ShowModal() { return exec() == QDialog::Accepted ? mrOk : mrCancel; }
