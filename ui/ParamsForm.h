#pragma once
// TParamsForm, the settings dialog "Установки". For now only what the main
// window uses: the modal showing and the converter's format names.
#include <QComboBox>
#include <QDialog>

class TParamsForm : public QDialog {
public:
    explicit TParamsForm(QWidget* parent = nullptr);

    // mrOk or mrCancel.
    int ShowModal();

    QComboBox* cmbFileFormats;  // "BMP", "JPEG", "TIFF(Tiled JPEG)"; index = ConvertFormat
};

extern TParamsForm* ParamsForm;
