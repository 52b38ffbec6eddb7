#include "ui/ParamsForm.h"

#include "batch/ResultNames.h"
#include "core/Format.h"
#include "core/MessageTable.h"
#include "core/SettingRanges.h"
#include "core/Settings.h"
#include "platform/FileDialogs.h"
#include "platform/IniText.h"
#include "platform/PathSpelling.h"
#include "platform/qt/ShownText.h"
#include "ui/AdvParamsForm.h"
#include "ui/SettingsDialogMessages.h"
#include "ui/SettingsDialogParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>

TParamsForm* ParamsForm = nullptr;

namespace {

// Radio pairs: the first button is selected from the setting, the second
// takes the opposite state.
void SelectPair(QRadioButton* first, QRadioButton* second, bool firstSelected) {
    (firstSelected ? first : second)->setChecked(true);
}

void SetEnabled(std::initializer_list<QWidget*> controls, bool enabled) {
    for (QWidget* control : controls) control->setEnabled(enabled);
}

std::string TextOf(const QLineEdit* edit) { return edit->text().toStdString(); }

bool IsBlank(const QLineEdit* edit) { return edit->text().trimmed().isEmpty(); }

// The path a path field names. It shows the setting's bytes as text
// (ShownText), so left as shown it is the setting itself, a folder from an
// old disk included; a path typed or picked is found in the spelling that
// exists.
std::string PathOf(const QLineEdit* edit, const std::string& setting) {
    return edit->text() == ShownText(setting) ? setting : ExistingSpelling(TextOf(edit));
}

// A combo box with no item chosen (its setting held no valid index) leaves
// the setting as it was instead of storing -1 or 255.
template <class Setting>
void StoreItemIndex(const QComboBox* combo, Setting& setting) {
    if (combo->currentIndex() >= 0) setting = static_cast<Setting>(combo->currentIndex());
}

}  // namespace

TParamsForm::TParamsForm(QWidget* parent) : TSettingsDialog(parent) {
    setObjectName("ParamsForm");
    setWindowTitle("Установки");
    BuildWindow();
    ConnectHandlers();
}

int TParamsForm::GetComprPercent(int index) const { return cmbComprPerc->itemText(index).chopped(1).toInt(); }

void TParamsForm::EnableChildren(QWidget* container, bool enabled) {
    for (QWidget* child : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        child->setEnabled(enabled);
        EnableChildren(child, enabled);
    }
}

// The item whose percent lies nearest to `quality`; the earlier one on a tie.
int TParamsForm::NearestComprItem(int quality) const {
    int nearest = -1;
    int nearestDistance = INT_MAX;
    for (int i = 0; i < cmbComprPerc->count(); ++i) {
        const int distance = std::abs(GetComprPercent(i) - quality);
        if (distance < nearestDistance) {
            nearest = i;
            nearestDistance = distance;
        }
    }
    return nearest;
}

void TParamsForm::FormShow() {
    ShowSettings();
    chbOrientClick();
    chbCalcFrameCoordsClick();
    chbProcessImagesClick();
    cmbFileFormatsChange();
    rbnSaveDirClick();
    chbRenFilesClick();
}

void TParamsForm::ShowSettings() {
    chbOrient->setChecked(OrientRasters);
    SelectPair(rbnTessamorin, rbnHandsOrient, TessamorinMode);
    SelectPair(rbnSaveInTIF, rbnSaveInModels, SaveResultMode == 0);
    edtModelsPath->setText(ShownText(ModelsIni));
    chbCalcFrameCoords->setChecked(CalcFrameCoords);
    cmbNomenFmts->setCurrentIndex(SaveNomenCrdsFmt);
    chbDrawGrid->setChecked(DMFDrawGrid);
    cmbOrientSC->setCurrentIndex(OrientSC);
    chbProcessImages->setChecked(ProcessImages);
    chbRotImage->setChecked(RotateImages);
    chbCropImage->setChecked(CropImages);
    chbSaveToFormat->setChecked(ConvertImages);
    cmbFileFormats->setCurrentIndex(ConvertFormat);
    cmbComprPerc->setCurrentIndex(NearestComprItem(JpegQuality));
    chbTiffSwapRB->setChecked(TiffSwapRB);
    SelectPair(rbnSaveInSrcDirs, rbnSaveDir, SaveInOrigPlace);
    edtSaveDir->setText(ShownText(SaveResultsDir));
    chbSaveDirStructure->setChecked(SaveDirStructure);
    chbRenFiles->setChecked(RenameImages);
    SelectPair(rbnToNomen, rbnAddPrefix, RenameMode == 0);
    edtPrefix->setText(QString::fromStdString(Prefix));
    chbDeleteSourceFiles->setChecked(DeleteSourceFiles);
    chbReplaceFiles->setChecked(ReplaceFiles);
}

void TParamsForm::btnOkClick() {
    try {
        CheckFields();
    } catch (const ERefusedField& refusal) {
        ShowRefusal(refusal);
        return;
    }
    StoreSettings();
    accept();
}

// Every text is one the settings file takes (core/SettingRanges.h), used
// or not, since it is stored either way; a file or directory that the
// chosen operations write into must be named.
void TParamsForm::CheckFields() const {
    for (QLineEdit* edit : {edtModelsPath, edtSaveDir, edtPrefix}) CheckSettingText(edit);
    if (chbOrient->isChecked() && rbnSaveInModels->isChecked()) {
        if (IsBlank(edtModelsPath)) throw ERefusedField(edtModelsPath, MessageText(msgNoModelsIni));
        // A scan picked by mistake: the run would refuse to write into it.
        if (NamesNoIniText(PathOf(edtModelsPath, ModelsIni)))
            throw ERefusedField(edtModelsPath, Format(MessageText(msgModelsIniNoIniFmt), {TextOf(edtModelsPath)}));
    }
    if (rbnSaveDir->isChecked() && IsBlank(edtSaveDir))
        throw ERefusedField(edtSaveDir, MessageText(msgNoResultsDir));
    // A suffix in use must keep the result in its folder.
    if (chbRenFiles->isChecked() && rbnAddPrefix->isChecked() && !IsValidSuffix(TextOf(edtPrefix)))
        throw ERefusedField(edtPrefix, Format(MessageText(msgBadSuffixFmt), {TextOf(edtPrefix)}));
}

// A text longer than a path can be, or one the settings file would not
// give back as written (a control character, a character Windows-1251
// lacks), is refused: the next start would read another value.
void TParamsForm::CheckSettingText(QLineEdit* edit) {
    const std::string text = TextOf(edit);
    if (text.size() > kMaxSettingTextBytes)
        throw ERefusedField(edit, Format(MessageText(msgTextTooLongFmt), {static_cast<int32_t>(kMaxSettingTextBytes)}));
    if (!InSettingTextRange(text)) throw ERefusedField(edit, MessageText(msgTextNotKept));
}

// Disabled and hidden controls are stored like the others.
void TParamsForm::StoreSettings() const {
    OrientRasters = chbOrient->isChecked();
    TessamorinMode = rbnTessamorin->isChecked();
    SaveResultMode = rbnSaveInTIF->isChecked() ? 0 : 1;
    ModelsIni = PathOf(edtModelsPath, ModelsIni);
    StoreItemIndex(cmbOrientSC, OrientSC);
    CalcFrameCoords = chbCalcFrameCoords->isChecked();
    StoreItemIndex(cmbNomenFmts, SaveNomenCrdsFmt);
    ProcessImages = chbProcessImages->isChecked();
    RotateImages = chbRotImage->isChecked();
    CropImages = chbCropImage->isChecked();
    ConvertImages = chbSaveToFormat->isChecked();
    StoreItemIndex(cmbFileFormats, ConvertFormat);
    if (ConvertFormat >= cmbFileFormats->count()) ConvertFormat = 0;
    TiffSwapRB = chbTiffSwapRB->isChecked();
    DMFDrawGrid = chbDrawGrid->isChecked();
    if (cmbComprPerc->currentIndex() >= 0) JpegQuality = static_cast<uint8_t>(GetComprPercent(cmbComprPerc->currentIndex()));
    RenameImages = chbRenFiles->isChecked();
    RenameMode = rbnToNomen->isChecked() ? 0 : 1;
    Prefix = TextOf(edtPrefix);
    DeleteSourceFiles = chbDeleteSourceFiles->isChecked();
    ReplaceFiles = chbReplaceFiles->isChecked();
    SaveInOrigPlace = rbnSaveInSrcDirs->isChecked();
    SaveResultsDir = PathOf(edtSaveDir, SaveResultsDir);
    SaveDirStructure = chbSaveDirStructure->isChecked();
}

// The advanced settings are stored when that dialog closes with OK, however
// this one is closed afterwards.
void TParamsForm::btnAdvancedClick() {
    if (AdvParamsForm) AdvParamsForm->ShowModal();
}

void TParamsForm::btnOpenModelsClick() {
    const TFileDialogRequest request{
        .Filter = "Файл моделей|Models.ini|Все ini файлы|*.ini",
        .InitialDir = std::filesystem::path(PathOf(edtModelsPath, ModelsIni)).parent_path().string(),
    };
    if (const auto picked = ShowOpenFileDialog(request)) edtModelsPath->setText(ShownText(*picked));
}

void TParamsForm::btnOpenSaveDirClick() {
    std::error_code error;
    const std::string current = std::filesystem::current_path(error).string();
    if (const auto picked = SelectDirectoryDialog("", current)) edtSaveDir->setText(ShownText(*picked));
}

void TParamsForm::chbOrientClick() {
    EnableChildren(grpOrient, chbOrient->isChecked());
    if (chbOrient->isChecked()) rbnSaveInModelsClick();
    EnableCoordSystem();
}

void TParamsForm::chbCalcFrameCoordsClick() {
    EnableChildren(grbFrames, chbCalcFrameCoords->isChecked());
    EnableCoordSystem();
}

// The coordinate system serves both the orientation and the frame
// coordinates.
void TParamsForm::EnableCoordSystem() {
    SetEnabled({lblSC, cmbOrientSC}, chbOrient->isChecked() || chbCalcFrameCoords->isChecked());
}

void TParamsForm::chbProcessImagesClick() {
    EnableChildren(grbImages, chbProcessImages->isChecked());
    if (!chbProcessImages->isChecked()) return;
    chbRotImageClick();
    chbSaveToFormatClick();
}

void TParamsForm::rbnSaveInModelsClick() {
    SetEnabled({edtModelsPath, btnOpenModels}, rbnSaveInModels->isChecked());
}

// Cropping is offered only together with rotation.
void TParamsForm::chbRotImageClick() { chbCropImage->setEnabled(chbRotImage->isChecked()); }

void TParamsForm::chbSaveToFormatClick() {
    SetEnabled({cmbFileFormats, cmbComprPerc, chbTiffSwapRB}, chbSaveToFormat->isChecked());
}

// JPEG quality matters for JPEG and tiled JPEG TIFF, the channel swap only
// for TIFF, the grid only for a DMF map.
void TParamsForm::cmbFileFormatsChange() {
    const int format = cmbFileFormats->currentIndex();
    chbTiffSwapRB->setVisible(format == 2);
    cmbComprPerc->setVisible(format == 1 || format == 2);
    chbDrawGrid->setVisible(cmbNomenFmts->currentIndex() == 2);
}

void TParamsForm::rbnSaveDirClick() {
    SetEnabled({edtSaveDir, btnOpenSaveDir, chbSaveDirStructure}, rbnSaveDir->isChecked());
}

void TParamsForm::chbRenFilesClick() {
    SetEnabled({rbnToNomen, rbnAddPrefix}, chbRenFiles->isChecked());
    rbnAddPrefixClick();
}

void TParamsForm::rbnAddPrefixClick() {
    edtPrefix->setEnabled(chbRenFiles->isChecked() && rbnAddPrefix->isChecked());
    if (edtPrefix->isEnabled()) edtPrefix->setFocus();
}
