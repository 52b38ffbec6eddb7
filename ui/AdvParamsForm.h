#pragma once
// TAdvParamsForm, the dialog "Дополнительные установки". For now only the
// window itself.
#include <QDialog>

class TAdvParamsForm : public QDialog {
public:
    explicit TAdvParamsForm(QWidget* parent = nullptr);

    // mrOk or mrCancel.
    int ShowModal();
};

extern TAdvParamsForm* AdvParamsForm;
