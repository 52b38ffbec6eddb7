/*
 * Loads the advanced settings into the dialog's controls and stores them back on OK. On OK,
 * btnOkClick first reads all seven numbers through ReadNumbers. The first field that fails throws
 * ERefusedField; that refusal is shown, and the dialog stays open with no setting changed. Only
 * when every number passes does StoreSettings copy the numbers and check boxes into the globals,
 * after which accept() closes the dialog. OK and Help run through Guarded, while Cancel goes
 * straight to reject(), so it reads nothing and stores nothing.
 */
#include "ui/AdvParamsForm.h"

#include "core/Numbers.h"
#include "core/SettingRanges.h"
#include "core/Settings.h"
#include "ui/SettingsDialogNumbers.h"
#include "ui/SettingsDialogParts.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

// The one instance other code opens; null until it is assigned.
TAdvParamsForm* AdvParamsForm = nullptr;

namespace {

// With the decimals of its range, as the settings file checks it on load.
void ShowNumber(QLineEdit* edit, double value, const TSettingRange& range) {
    edit->setText(QString::fromStdString(SettingValueText(value, range)));
}

}  // namespace

TAdvParamsForm::TAdvParamsForm(QWidget* parent) : TSettingsDialog(parent) {
    setObjectName("AdvParamsForm");
    setWindowTitle("Дополнительные установки");
    BuildWindow();
    connect(btnOk, &QPushButton::clicked, this, [this] { Guarded([this] { btnOkClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [this] { Guarded([this] { btnHelpClick(); }); });
}

int TAdvParamsForm::ShowModal() {
    // The position is set before the base class runs the modal loop, so the dialog appears already
    // in place.
    adjustPosition(QApplication::activeWindow());
    return TSettingsDialog::ShowModal();
}

void TAdvParamsForm::FormShow() {
    // Every opening reads the globals again, so edits dropped by Cancel are gone the next time the
    // dialog is shown.
    chbSmoothRotate->setChecked(SmoothRotate);
    ShowNumber(edtMinRotAng, RotateMinAng, kRotateMinAngRange);
    ShowNumber(edtTop, CropTop, kCropMarginRange);
    ShowNumber(edtLeft, CropLeft, kCropMarginRange);
    ShowNumber(edtRight, CropRight, kCropMarginRange);
    ShowNumber(edtBottom, CropBottom, kCropMarginRange);
    chbRastersFullInMemory->setChecked(RasterFullInMemory);
    chbCashedView->setChecked(CashedRasterView);
    chbFineFrameSearch->setChecked(FineFrameSearch);
    chbMarkCorners->setChecked(MarkFoundCorners);
    chbSearchFrameOnHandsOrient->setChecked(SearchFrameOnHandsOrient);
    ShowNumber(edtMaxFrameError, MaxFrameError, kMaxFrameErrorRange);
    ShowNumber(edtDefResolution, DefaultResolution, kDefaultResolutionRange);
    chbFlatStyle->setChecked(FlatStyle);
    chbSaveLog->setChecked(SaveLog);
    chbAppendLog->setChecked(AppendLog);
}

void TAdvParamsForm::btnOkClick() {
    TNumbers numbers{};
    // ReadNumbers throws on the first bad field, so numbers is only used once every field has
    // passed.
    try {
        numbers = ReadNumbers();
    } catch (const ERefusedField& refusal) {
        ShowRefusal(refusal);
        return;
    }
    StoreSettings(numbers);
    accept();
}

// In the order the settings are stored, so that the first bad field is the
// one reported.
TAdvParamsForm::TNumbers TAdvParamsForm::ReadNumbers() const {
    // A braced initializer is evaluated left to right. The fields are therefore checked Left, Top,
    // Right, Bottom, which is the storing order rather than the on-screen order (Top first).
    return TNumbers{
        .RotateMinAng = static_cast<float>(ReadNumber(edtMinRotAng, kRotateMinAngRange)),
        .CropLeft = RoundToInt32(ReadNumber(edtLeft, kCropMarginRange)),
        .CropTop = RoundToInt32(ReadNumber(edtTop, kCropMarginRange)),
        .CropRight = RoundToInt32(ReadNumber(edtRight, kCropMarginRange)),
        .CropBottom = RoundToInt32(ReadNumber(edtBottom, kCropMarginRange)),
        .MaxFrameError = static_cast<float>(ReadNumber(edtMaxFrameError, kMaxFrameErrorRange)),
        .DefaultResolution = static_cast<float>(ReadNumber(edtDefResolution, kDefaultResolutionRange)),
    };
}

// The edit's number, refused unless it is a plain decimal number within the
// range, as typed and as stored (a Single keeps fewer digits). The message
// names the field by the edit's accessible name.
double TAdvParamsForm::ReadNumber(QLineEdit* edit, const TSettingRange& range) {
    // The accessible name comes from the layout code (the label text, or the shared crop label
    // plus the side), so a refusal names the exact field.
    const std::string fieldName = edit->accessibleName().toStdString();
    try {
        const double value = StrToFloatChecked(edit->text().toStdString());
        // The value is checked twice: once as typed, and once narrowed to float as it will be
        // stored. A value that is in range as a double but leaves the range when rounded to a
        // Single is refused too.
        CheckSettingRange(value, range, fieldName);
        CheckSettingRange(static_cast<float>(value), range, fieldName);
        return value;
    } catch (const Exception& e) {
        // Any Exception from parsing or range checking becomes a refusal that carries the edit
        // together with the message.
        throw ERefusedField(edit, e.Message());
    }
}

void TAdvParamsForm::StoreSettings(const TNumbers& numbers) const {
    // Only the globals change here. The order follows ReadNumbers, and the check boxes are read
    // directly because they cannot be refused.
    SmoothRotate = chbSmoothRotate->isChecked();
    RotateMinAng = numbers.RotateMinAng;
    CropLeft = numbers.CropLeft;
    CropTop = numbers.CropTop;
    CropRight = numbers.CropRight;
    CropBottom = numbers.CropBottom;
    RasterFullInMemory = chbRastersFullInMemory->isChecked();
    CashedRasterView = chbCashedView->isChecked();
    FineFrameSearch = chbFineFrameSearch->isChecked();
    MarkFoundCorners = chbMarkCorners->isChecked();
    SearchFrameOnHandsOrient = chbSearchFrameOnHandsOrient->isChecked();
    MaxFrameError = numbers.MaxFrameError;
    DefaultResolution = numbers.DefaultResolution;
    FlatStyle = chbFlatStyle->isChecked();
    SaveLog = chbSaveLog->isChecked();
    AppendLog = chbAppendLog->isChecked();
}
