#include "ui/ParamsForm.h"

#include "platform/Dialogs.h"

TParamsForm* ParamsForm = nullptr;

TParamsForm::TParamsForm(QWidget* parent) : QDialog(parent), cmbFileFormats(new QComboBox(this)) {
    setObjectName("ParamsForm");
    setWindowTitle("Установки");
    cmbFileFormats->setObjectName("cmbFileFormats");
    cmbFileFormats->addItems({"BMP", "JPEG", "TIFF(Tiled JPEG)"});
}

int TParamsForm::ShowModal() { return exec() == QDialog::Accepted ? mrOk : mrCancel; }
