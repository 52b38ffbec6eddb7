// The settings dialog "Установки": shown from the settings, stored on OK
// only, the dependent enabling of its controls, the JPEG quality items, the
// combo boxes without a choice, the paths it refuses to leave empty, the
// browse buttons and the instruction window beside the modal dialog.
#include "tests/ui/SettingsDialogTestSupport.h"
#include "ui/SettingsDialogMessages.h"

#include "core/Format.h"
#include "core/MessageTable.h"
#include "core/SettingRanges.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace settings_dialog_test;

namespace {

// Every setting the dialog edits, away from its default.
void SetEverySettingAwayFromDefault() {
    // Each value differs from what the defaults show in the first half of
    // ShowsTheSettingsEveryTimeItOpens, so a control left unfilled at the second showing fails a
    // check. Traced there: SaveResultMode 1 picks rbnSaveInModels, OrientSC 7 shows "CK63  26,5°
    // в.д. (2-я зона)", ConvertFormat 2 shows "TIFF(Tiled JPEG)", RenameMode 0 picks rbnToNomen
    // and SaveInOrigPlace false picks rbnSaveDir.
    OrientRasters = false;
    TessamorinMode = false;
    SaveResultMode = 1;
    ModelsIni = "/data/ini/Models.ini";
    OrientSC = 7;
    CalcFrameCoords = false;
    SaveNomenCrdsFmt = 2;
    ProcessImages = true;
    RotateImages = true;
    CropImages = true;
    ConvertImages = true;
    ConvertFormat = 2;
    TiffSwapRB = true;
    DMFDrawGrid = false;
    JpegQuality = 90;
    RenameImages = true;
    RenameMode = 0;
    Prefix = "_ориент";
    DeleteSourceFiles = true;
    ReplaceFiles = false;
    SaveInOrigPlace = false;
    SaveResultsDir = "/data/Результаты";
    SaveDirStructure = true;
}

// Converts to std::string so that EXPECT_EQ can compare against UTF-8 literals and std::string
// paths and print both sides on failure.
std::string Text(const QLineEdit* edit) { return edit->text().toStdString(); }

}  // namespace

// Adds nothing to SettingsDialogTest; params, advanced, info and boxes come from that fixture.
class ParamsFormTest : public SettingsDialogTest {};

// The first half checks the default settings; reject closes the dialog without storing, so the
// settings changed next are what the second showing must read.
TEST_F(ParamsFormTest, ShowsTheSettingsEveryTimeItOpens) {
    params.show();
    EXPECT_EQ(params.windowTitle(), "Установки");
    EXPECT_TRUE(params.chbOrient->isChecked());
    EXPECT_TRUE(params.rbnTessamorin->isChecked());
    EXPECT_TRUE(params.rbnSaveInTIF->isChecked());
    EXPECT_EQ(Text(params.edtModelsPath), HomeDirectory() + "Models.ini");
    EXPECT_EQ(params.cmbFileFormats->currentText(), "BMP");
    EXPECT_EQ(params.cmbComprPerc->currentText(), "75%");
    EXPECT_TRUE(params.rbnAddPrefix->isChecked());
    EXPECT_EQ(Text(params.edtPrefix), "r");
    params.reject();

    // The settings change while the dialog is hidden, so the checks below pass only if each
    // showing reads them again.
    SetEverySettingAwayFromDefault();
    params.show();  // the controls are filled again at every showing
    EXPECT_FALSE(params.chbOrient->isChecked());
    EXPECT_TRUE(params.rbnHandsOrient->isChecked());
    EXPECT_TRUE(params.rbnSaveInModels->isChecked());
    EXPECT_EQ(Text(params.edtModelsPath), "/data/ini/Models.ini");
    EXPECT_FALSE(params.chbCalcFrameCoords->isChecked());
    EXPECT_EQ(params.cmbNomenFmts->currentText(), "DMF file");
    EXPECT_FALSE(params.chbDrawGrid->isChecked());
    EXPECT_EQ(params.cmbOrientSC->currentText(), "CK63  26,5° в.д. (2-я зона)");
    EXPECT_TRUE(params.chbProcessImages->isChecked());
    EXPECT_TRUE(params.chbRotImage->isChecked());
    EXPECT_TRUE(params.chbCropImage->isChecked());
    EXPECT_TRUE(params.chbSaveToFormat->isChecked());
    EXPECT_EQ(params.cmbFileFormats->currentText(), "TIFF(Tiled JPEG)");
    EXPECT_EQ(params.cmbComprPerc->currentText(), "90%");
    EXPECT_TRUE(params.chbTiffSwapRB->isChecked());
    EXPECT_TRUE(params.rbnSaveDir->isChecked());
    EXPECT_EQ(Text(params.edtSaveDir), "/data/Результаты");
    EXPECT_TRUE(params.chbSaveDirStructure->isChecked());
    EXPECT_TRUE(params.chbRenFiles->isChecked());
    EXPECT_TRUE(params.rbnToNomen->isChecked());
    EXPECT_EQ(Text(params.edtPrefix), "_ориент");
    EXPECT_TRUE(params.chbDeleteSourceFiles->isChecked());
    EXPECT_FALSE(params.chbReplaceFiles->isChecked());
}

// Every control changed as an operator changes it; OK stores each into its
// own setting and touches no other.
TEST_F(ParamsFormTest, OkStoresEveryControlIntoItsSetting) {
    ProcessImages = true;  // so that the image controls take clicks
    ConvertImages = true;
    params.show();
    // Taken before any click, so that Changes lists only what OK wrote.
    const auto before = SettingsSnapshot();
    Click(params.chbOrient);
    Click(params.chbOrient);  // back on, so that its group takes clicks
    Click(params.rbnHandsOrient);
    Click(params.rbnSaveInModels);
    Retype(params.edtModelsPath, "/data/Модели.ini");
    // Index 11 is stored as OrientSC 11 in the expected map.
    params.cmbOrientSC->setCurrentIndex(11);
    Click(params.chbCalcFrameCoords);
    Click(params.chbCalcFrameCoords);
    // Going through index 1 ends at index 2, which the map expects as SaveNomenCrdsFmt "2".
    params.cmbNomenFmts->setCurrentIndex(1);
    params.cmbNomenFmts->setCurrentIndex(2);
    // DMFDrawGrid starts ticked, so this click leads to the "0" below.
    Click(params.chbDrawGrid);
    Click(params.chbRotImage);
    Click(params.chbCropImage);
    // Format 2 with quality item 0 gives ConvertFormat "2" and JpegQuality "30" below; 30% is the
    // lowest item, as JpegQualityShowsTheNearestItem shows for quality 1.
    params.cmbFileFormats->setCurrentIndex(2);
    params.cmbComprPerc->setCurrentIndex(0);
    Click(params.chbTiffSwapRB);
    // The conversion and image boxes are unticked only after their dependents were changed, so
    // RotateImages, CropImages, ConvertFormat and TiffSwapRB are stored from controls that are
    // disabled at OK.
    Click(params.chbSaveToFormat);
    Click(params.chbProcessImages);
    Click(params.rbnSaveDir);
    Retype(params.edtSaveDir, "/data/out");
    Click(params.chbSaveDirStructure);
    // Renaming on enables the suffix edit for the retype; rbnToNomen afterwards sets RenameMode 0
    // while Prefix is still stored as "_1".
    Click(params.chbRenFiles);
    Retype(params.edtPrefix, "_1");
    Click(params.rbnToNomen);
    Click(params.chbDeleteSourceFiles);
    Click(params.chbReplaceFiles);
    Click(params.btnOk);

    EXPECT_EQ(params.result(), QDialog::Accepted);
    EXPECT_FALSE(params.isVisible());
    // OrientRasters and CalcFrameCoords are missing because each was clicked twice and ends as it
    // started; TessamorinMode "0" comes from rbnHandsOrient.
    const std::map<std::string, std::string> expected{
        {"TessamorinMode", "0"},     {"SaveResultMode", "1"},       {"ModelsIni", "/data/Модели.ini"},
        {"OrientSC", "11"},          {"SaveNomenCrdsFmt", "2"},     {"DMFDrawGrid", "0"},
        {"ProcessImages", "0"},      {"RotateImages", "1"},         {"CropImages", "1"},
        {"ConvertImages", "0"},      {"ConvertFormat", "2"},        {"TiffSwapRB", "1"},
        {"JpegQuality", "30"},       {"RenameImages", "1"},         {"RenameMode", "0"},
        {"Prefix", "_1"},            {"DeleteSourceFiles", "1"},    {"ReplaceFiles", "0"},
        {"SaveInOrigPlace", "0"},    {"SaveResultsDir", "/data/out"}, {"SaveDirStructure", "1"},
    };
    EXPECT_EQ(Changes(before, SettingsSnapshot()), expected);
    // An accepted OK shows no message box.
    EXPECT_TRUE(boxes.texts.empty());
}

// Unticking a box disables the controls under it, but their states are
// stored as they stand.
TEST_F(ParamsFormTest, DisabledAndHiddenControlsAreStoredToo) {
    ProcessImages = true;
    RotateImages = false;
    CropImages = true;
    ConvertImages = false;
    ConvertFormat = 0;
    TiffSwapRB = true;
    params.show();
    // Preconditions: with rotation off the crop box is disabled, and format 0 (BMP) hides the
    // channel swap box.
    ASSERT_FALSE(params.chbCropImage->isEnabled());
    ASSERT_TRUE(params.chbTiffSwapRB->isHidden());
    // Unticking orientation disables its group, so the radio button can only be set from code.
    Click(params.chbOrient);
    ASSERT_FALSE(params.rbnHandsOrient->isEnabled());
    params.rbnHandsOrient->setChecked(true);  // set while disabled
    Click(params.btnOk);
    // Each value is the one the disabled or hidden control held, not a value derived from the box
    // above it.
    EXPECT_TRUE(CropImages);
    EXPECT_TRUE(TiffSwapRB);
    EXPECT_FALSE(OrientRasters);
    EXPECT_FALSE(TessamorinMode);
}

// Cancel, Esc and the close box leave every setting as it was, also after
// an OK that a refused field kept from closing.
TEST_F(ParamsFormTest, CancelEscAndCloseBoxChangeNothing) {
    // Each way closes the dialog passed in; the names go into the trace.
    const std::vector<std::pair<const char*, std::function<void(TParamsForm&)>>> ways{
        {"Отмена", [](TParamsForm& f) { Click(f.btnCancel); }},
        {"Esc", [](TParamsForm& f) { QTest::keyClick(&f, Qt::Key_Escape); }},
        {"close box", [](TParamsForm& f) { f.close(); }},
    };
    for (const auto& [way, close] : ways) {
        for (bool failedOkFirst : {false, true}) {
            SCOPED_TRACE(std::string(way) + (failedOkFirst ? " after a refused OK" : ""));
            // Taken anew each round, so one round's leftovers cannot hide another's.
            const auto before = SettingsSnapshot();
            params.show();
            Click(params.chbOrient);
            Click(params.chbRenFiles);
            Retype(params.edtPrefix, "_x");
            Click(params.rbnSaveDir);
            params.cmbFileFormats->setCurrentIndex(1);
            if (failedOkFirst) {
                // An empty result directory while rbnSaveDir is chosen is refused, so OK leaves
                // the dialog open with every change above still pending.
                Retype(params.edtSaveDir, "");
                Click(params.btnOk);
                ASSERT_TRUE(params.isVisible());
            }
            close(params);
            EXPECT_FALSE(params.isVisible());
            EXPECT_EQ(params.result(), QDialog::Rejected);
            // None of the pending changes, refused or not, reaches the settings.
            EXPECT_EQ(Changes(before, SettingsSnapshot()), (std::map<std::string, std::string>{}));
        }
    }
}

TEST_F(ParamsFormTest, ShowModalAnswersOkOrCancel) {
    // The callback runs once the dialog is modal and clicks OK inside its loop, so ShowModal
    // returns mrOk.
    WhenModal([](QWidget*) { Click(ParamsForm->btnOk); });
    EXPECT_EQ(params.ShowModal(), mrOk);
    // Closing by the close box gives mrCancel.
    WhenModal([](QWidget* modal) { modal->close(); });
    EXPECT_EQ(params.ShowModal(), mrCancel);
}

// Which controls each check box, radio button and format enables or shows.
TEST_F(ParamsFormTest, ControlsFollowTheirSwitches) {
    // settings runs after the reset and before showing; act works on the shown dialog; enabled and
    // shown name by objectName only the controls the case checks.
    struct Case {
        const char* what;
        std::function<void()> settings;
        std::function<void(TParamsForm&)> act;
        std::vector<std::pair<const char*, bool>> enabled;
        std::vector<std::pair<const char*, bool>> shown;
    };
    const auto none = [] {};
    const auto nothing = [](TParamsForm&) {};
    const std::vector<Case> cases{
        {"defaults", none, nothing,
         {{"rbnTessamorin", true}, {"rbnSaveInModels", true}, {"edtModelsPath", false}, {"btnOpenModels", false},
          {"cmbNomenFmts", true}, {"lblSC", true}, {"cmbOrientSC", true}, {"chbRotImage", false},
          {"cmbFileFormats", false}, {"edtSaveDir", false}, {"btnOpenSaveDir", false},
          {"chbSaveDirStructure", false}, {"rbnToNomen", false}, {"rbnAddPrefix", false}, {"edtPrefix", false}},
         {{"chbDrawGrid", false}, {"cmbComprPerc", false}, {"chbTiffSwapRB", false}}},
        {"orientation off", none, [](TParamsForm& f) { Click(f.chbOrient); },
         {{"rbnTessamorin", false}, {"rbnHandsOrient", false}, {"rbnSaveInTIF", false}, {"rbnSaveInModels", false},
          {"edtModelsPath", false}, {"lblSC", true}, {"cmbOrientSC", true}},
         {}},
        {"orientation and frame coordinates off", none,
         [](TParamsForm& f) {
             Click(f.chbOrient);
             Click(f.chbCalcFrameCoords);
         },
         {{"cmbNomenFmts", false}, {"chbDrawGrid", false}, {"lblSC", false}, {"cmbOrientSC", false}},
         {}},
        {"frame coordinates off", none, [](TParamsForm& f) { Click(f.chbCalcFrameCoords); },
         {{"cmbNomenFmts", false}, {"lblSC", true}, {"cmbOrientSC", true}},
         {}},
        {"models file chosen", none, [](TParamsForm& f) { Click(f.rbnSaveInModels); },
         {{"edtModelsPath", true}, {"btnOpenModels", true}},
         {}},
        {"orientation back on with the models file", [] { SaveResultMode = 1; OrientRasters = false; },
         [](TParamsForm& f) { Click(f.chbOrient); },
         {{"rbnTessamorin", true}, {"edtModelsPath", true}, {"btnOpenModels", true}},
         {}},
        {"images on", none, [](TParamsForm& f) { Click(f.chbProcessImages); },
         {{"chbRotImage", true}, {"chbCropImage", false}, {"chbSaveToFormat", true}, {"cmbFileFormats", false},
          {"cmbComprPerc", false}, {"chbTiffSwapRB", false}},
         {}},
        {"rotation on", [] { ProcessImages = true; }, [](TParamsForm& f) { Click(f.chbRotImage); },
         {{"chbCropImage", true}},
         {}},
        {"conversion on", [] { ProcessImages = true; }, [](TParamsForm& f) { Click(f.chbSaveToFormat); },
         {{"cmbFileFormats", true}, {"cmbComprPerc", true}, {"chbTiffSwapRB", true}},
         {}},
        {"images off", [] { ProcessImages = RotateImages = ConvertImages = true; },
         [](TParamsForm& f) { Click(f.chbProcessImages); },
         {{"chbRotImage", false}, {"chbCropImage", false}, {"chbSaveToFormat", false}, {"cmbFileFormats", false},
          {"cmbComprPerc", false}},
         {}},
        {"JPEG", none, [](TParamsForm& f) { f.cmbFileFormats->setCurrentIndex(1); },
         {},
         {{"cmbComprPerc", true}, {"chbTiffSwapRB", false}}},
        {"TIFF(Tiled JPEG)", none, [](TParamsForm& f) { f.cmbFileFormats->setCurrentIndex(2); },
         {},
         {{"cmbComprPerc", true}, {"chbTiffSwapRB", true}}},
        {"back to BMP", [] { ConvertFormat = 2; }, [](TParamsForm& f) { f.cmbFileFormats->setCurrentIndex(0); },
         {},
         {{"cmbComprPerc", false}, {"chbTiffSwapRB", false}}},
        {"DMF file", none, [](TParamsForm& f) { f.cmbNomenFmts->setCurrentIndex(2); },
         {},
         {{"chbDrawGrid", true}}},
        {"ASCII text file", [] { SaveNomenCrdsFmt = 2; }, [](TParamsForm& f) { f.cmbNomenFmts->setCurrentIndex(1); },
         {},
         {{"chbDrawGrid", false}}},
        {"results into a directory", none, [](TParamsForm& f) { Click(f.rbnSaveDir); },
         {{"edtSaveDir", true}, {"btnOpenSaveDir", true}, {"chbSaveDirStructure", true}},
         {}},
        {"results back into the source directories", [] { SaveInOrigPlace = false; },
         [](TParamsForm& f) { Click(f.rbnSaveInSrcDirs); },
         {{"edtSaveDir", false}, {"btnOpenSaveDir", false}, {"chbSaveDirStructure", false}},
         {}},
        {"renaming on, with a suffix", none, [](TParamsForm& f) { Click(f.chbRenFiles); },
         {{"rbnToNomen", true}, {"rbnAddPrefix", true}, {"edtPrefix", true}},
         {}},
        {"renaming into the nomenclature", [] { RenameImages = true; }, [](TParamsForm& f) { Click(f.rbnToNomen); },
         {{"rbnToNomen", true}, {"edtPrefix", false}},
         {}},
        {"renaming shown with the nomenclature chosen", [] { RenameImages = true; RenameMode = 0; }, nothing,
         {{"rbnAddPrefix", true}, {"edtPrefix", false}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the defaults, so an earlier case's clicks leave nothing behind.
        ResetSettingsToDefaults();
        c.settings();
        params.show();
        c.act(params);
        for (const auto& [name, enabled] : c.enabled) {
            const auto* control = params.findChild<QWidget*>(name);
            // ASSERT stops the case at a misspelled name before the pointer is used.
            ASSERT_NE(control, nullptr) << name;
            EXPECT_EQ(control->isEnabled(), enabled) << name;
        }
        for (const auto& [name, shown] : c.shown) EXPECT_EQ(params.findChild<QWidget*>(name)->isVisible(), shown) << name;
        // Closes without storing, so the next case's show starts from a closed dialog.
        params.reject();
    }
}

// The suffix edit takes the keyboard focus as soon as it is enabled.
TEST_F(ParamsFormTest, SuffixEditTakesTheFocusWhenEnabled) {
    params.show();
    // The focus is moved elsewhere first, so the check below proves that enabling the edit moved
    // it.
    params.btnOk->setFocus();
    Click(params.chbRenFiles);
    EXPECT_EQ(params.focusWidget(), params.edtPrefix);
    // Cancel stores nothing, so renaming is turned on through the setting for the second showing.
    Click(params.rbnToNomen);
    Click(params.btnCancel);
    params.btnOk->setFocus();
    RenameImages = true;
    params.show();  // the showing runs the same rules
    EXPECT_EQ(params.focusWidget(), params.edtPrefix);
}

// The quality shows as the nearest item (the smaller one on a tie) and OK
// stores that item's value.
TEST_F(ParamsFormTest, JpegQualityShowsTheNearestItem) {
    // Nearest item, traced: 60 lies 10 from 50 and 15 from 75, so 50%; 83 lies 2 from 85, so 85%;
    // 40 lies 10 from both 30 and 50, a tie won by the smaller 30%; 1 is below every item and gets
    // the lowest, 30%.
    const struct {
        uint8_t quality;
        const char* shown;
        uint8_t stored;
    } cases[] = {{75, "75%", 75}, {60, "50%", 50}, {98, "100%", 100}, {1, "30%", 30},
                 {40, "30%", 30}, {83, "85%", 85}, {100, "100%", 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int{c.quality});
        JpegQuality = c.quality;
        params.show();
        EXPECT_EQ(params.cmbComprPerc->currentText().toStdString(), c.shown);
        Click(params.btnOk);
        EXPECT_EQ(JpegQuality, c.stored);
    }
    // Index 3 holds the 75% item.
    EXPECT_EQ(params.GetComprPercent(3), 75);
}

// A combo box left without a choice (its setting held no valid index) does
// not store -1 or 255: ConvertFormat stays a valid format, the others keep
// what they held.
TEST_F(ParamsFormTest, ComboBoxWithoutAChoiceKeepsAValidSetting) {
    // A choice cleared after showing: OK keeps the format that was stored.
    ConvertFormat = 2;
    params.show();
    params.cmbFileFormats->setCurrentIndex(-1);
    Click(params.btnOk);
    EXPECT_EQ(ConvertFormat, 2);

    ConvertFormat = 9;  // no item: shown without a choice
    // OrientSC 15 has no item either, as the index check below shows.
    OrientSC = 15;
    SaveNomenCrdsFmt = 7;
    params.show();
    EXPECT_EQ(params.cmbFileFormats->currentIndex(), -1);
    EXPECT_EQ(params.cmbOrientSC->currentIndex(), -1);
    Click(params.btnOk);
    // Only ConvertFormat falls back, to 0; OrientSC and SaveNomenCrdsFmt keep their invalid values
    // untouched.
    EXPECT_EQ(ConvertFormat, 0);
    EXPECT_EQ(OrientSC, 15);
    EXPECT_EQ(SaveNomenCrdsFmt, 7);
}

// The models file must be named while the orientation goes into it, the
// result directory while results go there; unused, an empty text is stored.
TEST_F(ParamsFormTest, PathsInUseMustNotBeEmpty) {
    // refusal is a message number for MessageText; field is the objectName of the edit that the
    // refusal concerns.
    struct Case {
        const char* what;
        std::function<void(TParamsForm&)> act;
        int refusal;  // 0: accepted
        const char* field;
    };
    const std::vector<Case> cases{
        {"models file in use",
         [](TParamsForm& f) {
             Click(f.rbnSaveInModels);
             Retype(f.edtModelsPath, "");
         },
         msgNoModelsIni, "edtModelsPath"},
        {"models file of blanks",
         [](TParamsForm& f) {
             Click(f.rbnSaveInModels);
             // Blanks alone count as empty.
             Retype(f.edtModelsPath, "   ");
         },
         msgNoModelsIni, "edtModelsPath"},
        {"models file unused: orientation into the TIFF", [](TParamsForm& f) { Retype(f.edtModelsPath, ""); }, 0,
         nullptr},
        {"models file unused: no orientation",
         [](TParamsForm& f) {
             Click(f.rbnSaveInModels);
             Retype(f.edtModelsPath, "");
             Click(f.chbOrient);
         },
         0, nullptr},
        {"result directory in use",
         [](TParamsForm& f) {
             Click(f.rbnSaveDir);
             Retype(f.edtSaveDir, "");
         },
         msgNoResultsDir, "edtSaveDir"},
        {"result directory unused",
         [](TParamsForm& f) {
             Click(f.rbnSaveDir);
             Retype(f.edtSaveDir, "");
             Click(f.rbnSaveInSrcDirs);
         },
         0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetSettingsToDefaults();
        boxes.texts.clear();
        params.show();
        c.act(params);
        Click(params.chbReplaceFiles);  // a change that must wait for the check
        if (c.refusal) {
            // Passes the refusal's text and the field it concerns.
            PressOk(MessageText(c.refusal), params.findChild<QWidget*>(c.field));
        } else {
            PressOk();
            // The click unticked ReplaceFiles, which is on by default, so false proves the
            // accepted OK stored it.
            EXPECT_FALSE(ReplaceFiles);
        }
    }
    // The last case ran after a reset and left the models edit alone, so OK stored the default
    // path back.
    EXPECT_EQ(ModelsIni, HomeDirectory() + "Models.ini");
    EXPECT_EQ(SaveResultsDir, "");  // the last case stored the unused empty text
}

// A text pasted into an edit is taken whole, however long; OK refuses one
// longer than a path can be, or one the settings file would not give back
// (a control character, a character Windows-1251 lacks), used or not, and
// stores the longest path whole.
TEST_F(ParamsFormTest, TextsTheSettingsFileCannotKeepAreRefused) {
    // The refusal text carries the byte limit as its number.
    const std::string tooLong = Format(MessageText(msgTextTooLongFmt), {static_cast<int32_t>(kMaxSettingTextBytes)});
    // Exactly kMaxSettingTextBytes bytes: a slash and N-1 letters.
    const std::string longest = "/" + std::string(kMaxSettingTextBytes - 1, 'a');
    // The switch that lets the operator type into each edit.
    const std::map<std::string, std::function<void(TParamsForm&)>> open = {
        {"edtModelsPath", [](TParamsForm& f) { Click(f.rbnSaveInModels); }},
        {"edtSaveDir", [](TParamsForm& f) { Click(f.rbnSaveDir); }},
        {"edtPrefix", [](TParamsForm& f) { Click(f.chbRenFiles); }},
    };
    const struct {
        const char* what;
        const char* field;
        std::string text;
        std::string refusal;  // empty: stored
    } rows[] = {
        {"a path longer than QLineEdit's own limit", "edtModelsPath", "/" + std::string(40000, 'a'), tooLong},
        {"a path one byte longer than any", "edtSaveDir", longest + "a", tooLong},
        {"a control character in the suffix", "edtPrefix", "a\x01" "b", MessageText(msgTextNotKept)},
        {"a character Windows-1251 lacks", "edtSaveDir", "/data/Über", MessageText(msgTextNotKept)},
        {"the longest path", "edtModelsPath", longest, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ResetSettingsToDefaults();
        boxes.texts.clear();
        params.show();
        // Enables the edit for the row's field; at throws on a name missing from the map.
        open.at(row.field)(params);
        auto* edit = params.findChild<QLineEdit*>(row.field);
        // Select all, then insert, replaces the whole text in one step, as a paste does, without
        // per-key input.
        edit->setFocus();
        edit->selectAll();
        edit->insert(QString::fromStdString(row.text));  // as a paste does
        // Equal byte counts of UTF-8 texts show the edit kept every character, so the length is
        // judged on OK.
        EXPECT_EQ(Text(edit).size(), row.text.size()) << "taken whole";
        PressOk(row.refusal, edit);
        if (row.refusal.empty()) {
            // Only the last row is stored and it fills edtModelsPath, so ModelsIni must hold all
            // its bytes.
            EXPECT_TRUE(ModelsIni == row.text) << "stored whole";
        }
    }
}

TEST_F(ParamsFormTest, BrowseButtonsFillTheirEdits) {
    // The hook records each request and answers with answer; nullopt stands for a cancelled file
    // dialog.
    std::vector<std::pair<TFileDialogKind, TFileDialogRequest>> asked;
    std::optional<std::string> answer = "/data/ini/Другой.ini";
    SetFileDialogHook([&](TFileDialogKind kind, const TFileDialogRequest& request) {
        asked.emplace_back(kind, request);
        return answer;
    });
    // The models file chosen and results into a directory enable both browse buttons.
    SaveResultMode = 1;
    ModelsIni = "/data/ini/Models.ini";
    SaveInOrigPlace = false;
    params.show();
    Click(params.btnOpenModels);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, TFileDialogKind::Open);
    EXPECT_EQ(asked[0].second.Filter, "Файл моделей|Models.ini|Все ini файлы|*.ini");
    // The open dialog starts in the directory of the stored models path.
    EXPECT_EQ(asked[0].second.InitialDir, "/data/ini");
    EXPECT_EQ(Text(params.edtModelsPath), "/data/ini/Другой.ini");

    answer = std::nullopt;  // cancelled: the edit keeps its text
    Click(params.btnOpenModels);
    EXPECT_EQ(Text(params.edtModelsPath), "/data/ini/Другой.ini");

    answer = "/data/Новый каталог";
    Click(params.btnOpenSaveDir);
    // The cancelled request counts too, so the directory request is the third.
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[2].first, TFileDialogKind::Directory);
    // With no directory given, the directory dialog starts in the working directory.
    EXPECT_EQ(asked[2].second.InitialDir, std::filesystem::current_path().string());
    EXPECT_EQ(Text(params.edtSaveDir), "/data/Новый каталог");
    // Browsing changes only the edits.
    EXPECT_EQ(ModelsIni, "/data/ini/Models.ini");  // nothing stored before OK
}

// The advanced dialog stores its settings when it closes with OK, however
// the first dialog is closed afterwards.
TEST_F(ParamsFormTest, AdvancedSettingsStayWhenTheFirstDialogIsCancelled) {
    params.show();
    // Runs once the advanced dialog is modal: two changes, then its own OK.
    WhenModal([](QWidget* modal) {
        ASSERT_EQ(modal, AdvParamsForm);
        Click(AdvParamsForm->chbFlatStyle);
        Retype(AdvParamsForm->edtTop, "12");
        Click(AdvParamsForm->btnOk);
    });
    Click(params.btnAdvanced);
    // The advanced dialog is closed again before the first one is cancelled.
    EXPECT_FALSE(advanced.isVisible());
    Click(params.btnCancel);
    // Cancelling the first dialog undoes neither value stored by the advanced one.
    EXPECT_FALSE(FlatStyle);
    EXPECT_EQ(CropTop, 12);
}

// The help buttons show the instruction window without making it modal,
// and the operator can use it while the settings dialogs stay open, also
// after the advanced dialog has closed again.
TEST_F(ParamsFormTest, InstructionWindowIsUsableBesideTheModalDialogs) {
    // Large enough to hold the point clicked below.
    info.resize(200, 150);
    int presses = 0;
    // Counts mouse presses that reach any widget of the instruction window; returning false lets
    // every event go on unchanged.
    struct PressCounter : QObject {
        QWidget* window;
        int* presses;
        PressCounter(QWidget* w, int* p) : window(w), presses(p) {}
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::MouseButtonPress && o->isWidgetType() && static_cast<QWidget*>(o)->window() == window)
                ++*presses;
            return false;
        }
    } counter(&info, &presses);
    // Installed on the application, the filter sees events for every object, including child
    // widgets of the window.
    qApp->installEventFilter(&counter);
    const auto pressInInstruction = [&] {
        const int before = presses;
        QTest::mouseClick(info.windowHandle(), Qt::LeftButton, {}, QPoint(20, 20));
        // True only if the press got through, which modality would have blocked.
        return presses > before;
    };
    WhenModal([&](QWidget*) {
        Click(params.btnHelp);
        EXPECT_TRUE(info.isVisible());
        EXPECT_FALSE(info.isModal());
        // The settings dialog stays the modal one while the instruction window is shown beside it.
        EXPECT_EQ(QApplication::activeModalWidget(), &params);
        EXPECT_TRUE(pressInInstruction());
        // Nested: runs once the advanced dialog is modal, then cancels it to return to the first
        // dialog.
        WhenModal([&](QWidget* modal) {
            ASSERT_EQ(modal, &advanced);
            Click(advanced.btnHelp);
            EXPECT_TRUE(pressInInstruction());
            Click(advanced.btnCancel);
        });
        Click(params.btnAdvanced);
        EXPECT_TRUE(pressInInstruction());  // back with the first dialog
        Click(params.btnCancel);
    });
    // The callback ends with Cancel, so ShowModal answers mrCancel.
    EXPECT_EQ(params.ShowModal(), mrCancel);
    EXPECT_TRUE(info.isVisible());
    EXPECT_TRUE(pressInInstruction());  // no dialog left
    // Removed before counter leaves scope, so no event reaches a destroyed filter.
    qApp->removeEventFilter(&counter);
}
