#pragma once
// TAdvParamsForm, the dialog "Дополнительные установки": rotation, crop
// margins, the orientation's limits and the interface switches. It copies
// the settings into its controls every time it is shown and back only when
// closed with OK, after every number has passed its check (all or nothing).
#include "ui/SettingsDialog.h"

#include <cstdint>

class QCheckBox;
class QLineEdit;
class QPushButton;
struct TSettingRange;

class TAdvParamsForm : public TSettingsDialog {
public:
    explicit TAdvParamsForm(QWidget* parent = nullptr);

    // Shows the dialog modally, centred on the window that opens it: mrOk or
    // mrCancel (platform/Dialogs.h).
    int ShowModal();

    // Handlers.
    void FormShow() override;
    void btnOkClick();

    QPushButton* btnHelp = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
    // "Вращение растра"
    QCheckBox* chbSmoothRotate = nullptr;
    QLineEdit* edtMinRotAng = nullptr;
    // "Обрезка изображения за рамкой"
    QLineEdit* edtTop = nullptr;
    QLineEdit* edtLeft = nullptr;
    QLineEdit* edtRight = nullptr;
    QLineEdit* edtBottom = nullptr;
    // "Ориентирование"
    QCheckBox* chbRastersFullInMemory = nullptr;
    QCheckBox* chbCashedView = nullptr;
    QCheckBox* chbFineFrameSearch = nullptr;
    QCheckBox* chbMarkCorners = nullptr;
    QCheckBox* chbSearchFrameOnHandsOrient = nullptr;
    QLineEdit* edtMaxFrameError = nullptr;
    QLineEdit* edtDefResolution = nullptr;
    // "Интерфейс программы"
    QCheckBox* chbFlatStyle = nullptr;
    QCheckBox* chbSaveLog = nullptr;
    QCheckBox* chbAppendLog = nullptr;

private:
    // Building the window (AdvParamsFormLayout.cpp).
    void BuildWindow();
    QWidget* BuildRotationGroup();
    QWidget* BuildCropGroup();
    QWidget* BuildOrientationGroup();
    QWidget* BuildInterfaceGroup();

    // The numbers of the edits, read and checked before anything is stored.
    struct TNumbers {
        float RotateMinAng;
        int32_t CropLeft, CropTop, CropRight, CropBottom;
        float MaxFrameError;
        float DefaultResolution;
    };
    TNumbers ReadNumbers() const;
    static double ReadNumber(QLineEdit* edit, const TSettingRange& range);
    void StoreSettings(const TNumbers& numbers) const;
};

extern TAdvParamsForm* AdvParamsForm;
