#pragma once
// TParamsForm, the settings dialog "Установки": which operations a run
// performs and how it saves its results. It copies the settings into its
// controls every time it is shown and back only when closed with OK, after
// every field has passed its check (all or nothing).
#include "ui/SettingsDialog.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TParamsForm : public TSettingsDialog {
public:
    explicit TParamsForm(QWidget* parent = nullptr);

    // The percent value of cmbComprPerc's item `index` ("75%" gives 75).
    int GetComprPercent(int index) const;
    // Enables or disables every control inside `container`, to any depth;
    // the container itself keeps its state.
    static void EnableChildren(QWidget* container, bool enabled);

    // Handlers.
    void FormShow() override;
    void btnOkClick();
    void btnAdvancedClick();
    void btnOpenModelsClick();
    void btnOpenSaveDirClick();
    // The dependent states of the controls.
    void chbOrientClick();
    void chbCalcFrameCoordsClick();
    void chbProcessImagesClick();
    void rbnSaveInModelsClick();
    void chbRotImageClick();
    void chbSaveToFormatClick();
    void cmbFileFormatsChange();
    void rbnSaveDirClick();
    void chbRenFilesClick();
    void rbnAddPrefixClick();

    QPushButton* btnHelp = nullptr;
    QPushButton* btnAdvanced = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
    // Orientation and frame coordinates.
    QCheckBox* chbOrient = nullptr;
    QWidget* grpOrient = nullptr;
    QRadioButton* rbnTessamorin = nullptr;
    QRadioButton* rbnHandsOrient = nullptr;
    QRadioButton* rbnSaveInTIF = nullptr;
    QRadioButton* rbnSaveInModels = nullptr;
    QLineEdit* edtModelsPath = nullptr;
    QPushButton* btnOpenModels = nullptr;
    QCheckBox* chbCalcFrameCoords = nullptr;
    QWidget* grbFrames = nullptr;
    QComboBox* cmbNomenFmts = nullptr;
    QCheckBox* chbDrawGrid = nullptr;
    QLabel* lblSC = nullptr;
    QComboBox* cmbOrientSC = nullptr;
    // Image processing.
    QCheckBox* chbProcessImages = nullptr;
    QWidget* grbImages = nullptr;
    QCheckBox* chbRotImage = nullptr;
    QCheckBox* chbCropImage = nullptr;
    QCheckBox* chbSaveToFormat = nullptr;
    QComboBox* cmbFileFormats = nullptr;  // "BMP", "JPEG", "TIFF(Tiled JPEG)"; index = ConvertFormat
    QComboBox* cmbComprPerc = nullptr;
    QCheckBox* chbTiffSwapRB = nullptr;
    // Saving.
    QGroupBox* grbSave = nullptr;
    QRadioButton* rbnSaveInSrcDirs = nullptr;
    QRadioButton* rbnSaveDir = nullptr;
    QLineEdit* edtSaveDir = nullptr;
    QPushButton* btnOpenSaveDir = nullptr;
    QCheckBox* chbSaveDirStructure = nullptr;
    QCheckBox* chbRenFiles = nullptr;
    QRadioButton* rbnToNomen = nullptr;
    QRadioButton* rbnAddPrefix = nullptr;
    QLineEdit* edtPrefix = nullptr;
    QCheckBox* chbDeleteSourceFiles = nullptr;
    QCheckBox* chbReplaceFiles = nullptr;

private:
    // Building the window (ParamsFormLayout.cpp).
    void BuildWindow();
    QWidget* BuildOrientPanel();
    QWidget* BuildOrientGroup();
    QWidget* BuildImagesPanel();
    QWidget* BuildSavePanel();
    void ConnectHandlers();

    void EnableCoordSystem();
    void ShowSettings();
    void CheckFields() const;
    static void CheckSettingText(QLineEdit* edit);
    void StoreSettings() const;
    int NearestComprItem(int quality) const;
};

extern TParamsForm* ParamsForm;
