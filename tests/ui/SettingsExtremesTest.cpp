// Every integer of the settings file in turn at the extremes of its type,
// -1 and 0: the program starts, every window opens, one scan runs, and the
// program closes. Nothing computes with a value before it is checked (the
// sanitizer build aborts on an overflow), and each value outside its range
// is bounded at load or refused by its user with its own message.
#include "batch/BatchMessages.h"
#include "batch/ImageStepMessages.h"
#include "batch/windows/AutoForm.h"
#include "batch/windows/HandsForm.h"
#include "batch/windows/ResultsHandOver.h"
#include "batch/windows/RunWindowMessages.h"
#include "batch/windows/WorkFrame.h"
#include "core/Format.h"
#include "core/Helpers.h"
#include "core/MessageIds.h"
#include "core/MessageTable.h"
#include "core/SettingRanges.h"
#include "core/SettingsFile.h"
#include "platform/Cp1251.h"
#include "platform/FileSystem.h"
#include "platform/IniText.h"
#include "tests/batch/ImageRunSupport.h"
#include "tests/support/Watchdog.h"
#include "tests/ui/ProgramStartSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/AboutForm.h"
#include "ui/AdvParamsForm.h"
#include "ui/FormInfo.h"
#include "ui/ParamsForm.h"
#include "ui/PreviewForm.h"
#include "ui/ProgramStart.h"

#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTextBlock>

#include <charconv>
#include <climits>
#include <cstdlib>
#include <functional>
#include <optional>

namespace fs = std::filesystem;

namespace {

// How a value outside its key's range is dealt with.
enum class TCheck {
    Bounded,     // brought into [Min, Max] at load
    ToDefault,   // put back to its default at load
    WindowEntry, // an index of a main-window control, limited to its items
    KeptForRun,  // kept as read; the run refuses it or has a meaning for any value
    CropMargin,  // kept as read; the run's crop step refuses it
};

struct TKey {
    const char* Section;
    const char* Name;
    TCheck Check;
    int32_t* Variable;  // nullptr for a window entry
    double Min, Max;
};

const TKey kKeys[] = {
    {"Interface", "MaxSaveDirs", TCheck::Bounded, &MaxSaveDirs, 1, INT_MAX},
    {"Interface", "TabVisible", TCheck::WindowEntry, nullptr, 0, 1},
    {"Interface", "Filter1", TCheck::WindowEntry, nullptr, 0, 7},
    {"Interface", "Filter2", TCheck::WindowEntry, nullptr, 0, 7},
    {"Interface", "PreviewFileCntrPnlWidth", TCheck::Bounded, &PreviewFileCntrPnlWidth, 50, kPanelSizeRange.Max},
    {"Interface", "PreviewInfoPnlWidth", TCheck::Bounded, &PreviewInfoPnlWidth, 50, kPanelSizeRange.Max},
    {"Interface", "PreviewDirsPnlHeight", TCheck::Bounded, &PreviewDirsPnlHeight, 50, kPanelSizeRange.Max},
    {"Interface", "PreviewLogInfoPnlHeight", TCheck::Bounded, &PreviewLogInfoPnlHeight, 50, kPanelSizeRange.Max},
    {"Interface", "PreviewWindowState", TCheck::Bounded, &PreviewWindowState, 0, 2},
    {"Interface", "PreviewZoom", TCheck::Bounded, &PreviewZoom, 0, 8},
    {"Params", "SaveResultMode", TCheck::KeptForRun, nullptr, 0, 255},
    {"Params", "OrientSC", TCheck::KeptForRun, &OrientSC, INT_MIN, INT_MAX},
    {"Params", "SaveNomenCrdsFmt", TCheck::KeptForRun, nullptr, 0, 255},
    {"Params", "ConvertFormat", TCheck::KeptForRun, nullptr, 0, 255},
    {"Params", "JpegQuality", TCheck::Bounded, nullptr, 1, 100},
    {"Params", "RenameMode", TCheck::KeptForRun, nullptr, 0, 255},
    {"Params", "CropLeft", TCheck::CropMargin, &CropLeft, kCropMarginRange.Min, kCropMarginRange.Max},
    {"Params", "CropTop", TCheck::CropMargin, &CropTop, kCropMarginRange.Min, kCropMarginRange.Max},
    {"Params", "CropRight", TCheck::CropMargin, &CropRight, kCropMarginRange.Min, kCropMarginRange.Max},
    {"Params", "CropBottom", TCheck::CropMargin, &CropBottom, kCropMarginRange.Min, kCropMarginRange.Max},
    {"Params", "AfterHandsOrientWait", TCheck::Bounded, &AfterHandsOrientWait, kAfterHandsWaitRange.Min,
     kAfterHandsWaitRange.Max},
    {"Params", "FirstPntX", TCheck::ToDefault, &FirstPntX, kFirstPointRange.Min, kFirstPointRange.Max},
    {"Params", "FirstPntY", TCheck::ToDefault, &FirstPntY, kFirstPointRange.Min, kFirstPointRange.Max},
};

const int64_t kValues[] = {INT32_MIN, INT32_MAX, -1, 0};

struct TRow {
    const TKey* Key;
    int64_t Value;
};

void PrintTo(const TRow& row, std::ostream* out) { *out << row.Key->Name << "=" << row.Value; }

std::vector<TRow> Rows() {
    std::vector<TRow> rows;
    for (const TKey& key : kKeys)
        for (int64_t value : kValues) rows.push_back({&key, value});
    return rows;
}

// The manual window's keys act only in a manual run that places the first
// corner itself.
bool ManualKey(const TKey& key) {
    const std::string name = key.Name;
    return name == "FirstPntX" || name == "FirstPntY" || name == "AfterHandsOrientWait";
}

// An operator who answers every message box with its first button ("Да",
// "OK"), noting its text, and skips a file in the manual window (Esc).
class TOperator : public QObject {
public:
    TOperator() {
        connect(&timer_, &QTimer::timeout, this, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                answered.push_back(box->text().toStdString());
                if (!box->buttons().isEmpty()) box->buttons().first()->click();
            } else if (HandsForm && HandsForm->isVisible() && HandsForm->Orienting()) {
                QTest::keyClick(HandsForm, Qt::Key_Escape);
            }
        });
        timer_.start(10);
    }
    std::vector<std::string> answered;  // the texts of the boxes, in order

private:
    QTimer timer_;
};

// A program started on a settings file of a run that rotates, crops,
// converts and stores everything, with one value written over it.
class ProgramWithSettings : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        UseProgramDirWithTemplates(dir.Path());
        WriteSheetScan(scan, TScanSpec{.Dpi = 100});
        PinRunClock();
    }
    void TearDown() override {
        UndoProgramStart();
        UiTest::TearDown();
    }

    // The run's settings with Key = Value in Section (bytes as they are
    // written) and the Extra keys of "Params".
    void WriteSettings(const std::string& section, const std::string& key, const std::string& value, bool manual,
                       const std::vector<std::pair<std::string, std::string>>& extra = {}) {
        std::vector<std::pair<std::string, std::string>> params = {
            {"OrientRasters", "1"},    {"TessamorinMode", manual ? "0" : "1"}, {"SearchFrameOnHandsOrient", "0"},
            {"ProcessImages", "1"},    {"RotateImages", "1"},   {"CropImages", "1"},
            {"ConvertImages", "1"},    {"ConvertFormat", "2"},  {"SaveInOrigPlace", "0"},
            {"SaveResultsDir", out},   {"ModelsIni", dir.Path() + "Models.ini"}};
        params.insert(params.end(), extra.begin(), extra.end());
        std::vector<std::pair<std::string, std::string>> interface;
        auto& entries = section == "Params" ? params : interface;
        const auto same = [&](const auto& entry) { return entry.first == key; };
        entries.erase(std::remove_if(entries.begin(), entries.end(), same), entries.end());
        std::string text = "[Interface]\r\n";
        for (const auto& [k, v] : interface) text += Utf8ToCp1251(k + "=" + v) + "\r\n";
        if (section == "Interface") text += key + "=" + value + "\r\n";
        text += "[Params]\r\n";
        for (const auto& [k, v] : params) text += Utf8ToCp1251(k + "=" + v) + "\r\n";
        if (section == "Params") text += key + "=" + value + "\r\n";
        dir.Write("Tessamorin.ini", text);
    }

    std::vector<std::string> RunLog() const { return MainWindowRunLog(); }
    bool LoggedPart(const std::string& text) const {
        for (const std::string& line : RunLog())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    std::string SavedValue(const std::string& section, const std::string& key) const {
        TIniFile ini(dir.File("Tessamorin.ini"));
        return ini.ReadString(section, key, "");
    }

    // The settings dialogs (the advanced one and the instruction from it),
    // the about box, the preview on the selection list; each closed again.
    void OpenEveryWindow() {
        WhenModalShows([](QWidget*) {
            WhenModalShows([](QWidget*) {
                QTest::mouseClick(AdvParamsForm->btnHelp, Qt::LeftButton);
                FormInfo->hide();
                QTest::mouseClick(AdvParamsForm->btnCancel, Qt::LeftButton);
            });
            QTest::mouseClick(ParamsForm->btnAdvanced, Qt::LeftButton);
            QTest::mouseClick(ParamsForm->btnCancel, Qt::LeftButton);
        });
        QTest::mouseClick(MainForm->btnSetup, Qt::LeftButton);
        WhenModalShows([](QWidget*) { QTest::mouseClick(AboutForm->btnOk, Qt::LeftButton); });
        QTest::mouseClick(MainForm->btnHelp, Qt::LeftButton);

        MainForm->pgcMain->setCurrentIndex(0);
        MainForm->lbxSelList->setCurrentRow(0);
        QTest::mouseClick(MainForm->btnPreview1, Qt::LeftButton);
        ASSERT_TRUE(WaitUntil([] { return PreviewForm->isVisible(); }));
        ExpectPanelsOnScreen();
        PreviewForm->close();
    }

    void ExpectPanelsOnScreen() const {
        const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
        EXPECT_LE(PreviewFileCntrPnlWidth, screen.width());
        EXPECT_LE(PreviewInfoPnlWidth, screen.width());
        EXPECT_LE(PreviewDirsPnlHeight, screen.height());
        EXPECT_LE(PreviewLogInfoPnlHeight, screen.height());
    }

    const std::string scan = dir.Path() + "M-34-37-А-а-1.tif";
    const std::string out = dir.Path() + "Out";
};

class SettingsExtremes : public ProgramWithSettings, public ::testing::WithParamInterface<TRow> {
protected:
    void WriteSettings(const TRow& row) {
        ProgramWithSettings::WriteSettings(row.Key->Section, row.Key->Name, std::to_string(row.Value),
                                           ManualKey(*row.Key));
    }
    std::string SavedValue(const char* key) const { return ProgramWithSettings::SavedValue(GetParam().Key->Section, key); }

    // What the settings file's value became at load.
    void ExpectLoaded(const TRow& row) const {
        const TKey& key = *row.Key;
        const std::string name = key.Name;
        const int32_t read = static_cast<int32_t>(row.Value);
        const bool inRange = row.Value >= key.Min && row.Value <= key.Max;
        switch (key.Check) {
            case TCheck::Bounded: {
                const int64_t value = key.Variable ? *key.Variable : JpegQuality;
                EXPECT_GE(value, key.Min);
                EXPECT_LE(value, key.Max);
                if (inRange && name != "PreviewWindowState") {
                    EXPECT_EQ(value, read);
                }
                break;
            }
            case TCheck::ToDefault:
                EXPECT_EQ(*key.Variable, inRange ? read : (name == "FirstPntX" ? 28 : 35));
                break;
            case TCheck::WindowEntry: {
                const int index = name == "TabVisible" ? MainForm->pgcMain->currentIndex()
                                                       : MainForm->FilterIndex(name == "Filter1" ? 1 : 2);
                EXPECT_GE(index, key.Min);
                EXPECT_LE(index, key.Max);
                break;
            }
            case TCheck::KeptForRun:
            case TCheck::CropMargin:
                if (key.Variable) {
                    EXPECT_EQ(*key.Variable, read) << "kept as read";
                }
                break;
        }
    }
};

}  // namespace

TEST_P(SettingsExtremes, StartEveryWindowAndOneRunWithTheValue) {
    const TRow& row = GetParam();
    WriteSettings(row);
    TOperator answers;
    StartProgram({scan});
    ASSERT_TRUE(MainForm && MainForm->isVisible());
    ExpectLoaded(row);

    OpenEveryWindow();
    QTest::mouseClick(MainForm->btnStart, Qt::LeftButton);
    EXPECT_TRUE(LoggedPart(Format(MessageText(msgProcessedCountFmt), {int32_t{1}})));
    if (row.Key->Check == TCheck::CropMargin && (row.Value < row.Key->Min || row.Value > row.Key->Max)) {
        EXPECT_TRUE(LoggedPart(Format(MessageText(msgCropMarginOutOfRangeFmt),
                                      {std::string(row.Key->Name), static_cast<int32_t>(row.Value),
                                       static_cast<int32_t>(row.Key->Min), static_cast<int32_t>(row.Key->Max)})))
            << "the crop step refuses the margin";
    }
    if (PreviewForm->isVisible()) {
        ExpectPanelsOnScreen();
        PreviewForm->close();
    }

    MainForm->close();
    EXPECT_FALSE(MainForm->isVisible());
    // The one box the run asks (an automatic run offers its results); an
    // error box would mean a value reached code that could not take it.
    const std::vector<std::string> offer = {MessageText(msgOfferResultsCheck)};
    EXPECT_EQ(answers.answered, ManualKey(*row.Key) ? std::vector<std::string>{} : offer);
    // Bounded values are saved as bounded; values kept for the run as read.
    const std::string saved = SavedValue(row.Key->Name);
    if (row.Key->Check == TCheck::KeptForRun || row.Key->Check == TCheck::CropMargin) {
        const int64_t expected = row.Key->Variable ? row.Value : (row.Value & 0xFF);
        EXPECT_EQ(saved, std::to_string(expected));
    } else if (row.Key->Check != TCheck::WindowEntry) {
        int64_t value = 0;
        const auto [end, error] = std::from_chars(saved.data(), saved.data() + saved.size(), value);
        ASSERT_TRUE(error == std::errc() && end == saved.data() + saved.size()) << saved;
        EXPECT_GE(value, row.Key->Min);
        EXPECT_LE(value, row.Key->Max);
    }
}

std::string RowName(const ::testing::TestParamInfo<TRow>& info) {
    const int64_t v = info.param.Value;
    const std::string value = v == INT32_MIN ? "Min" : v == INT32_MAX ? "Max" : v == -1 ? "MinusOne" : "Zero";
    return std::string(info.param.Key->Name) + "_" + value;
}

INSTANTIATE_TEST_SUITE_P(EveryIntegerKey, SettingsExtremes, ::testing::ValuesIn(Rows()), RowName);

namespace {

// A value of another form, written as its bytes: a number that is none, a
// text no path can be or the settings file cannot give back, a Single the
// advanced dialog would show as "0.0".
struct TFormRow {
    const char* Name;
    const char* Section;
    const char* Key;
    std::string Bytes;
    std::vector<std::pair<std::string, std::string>> Extra;  // keys of "Params" that show the value
    std::function<std::string()> Loaded;  // the setting as loaded, as the file saves it
};

void PrintTo(const TFormRow& row, std::ostream* out) { *out << row.Name; }

std::string Text(float v) { return FloatToStr(v); }
std::string Text(int32_t v) { return std::to_string(v); }

std::vector<TFormRow> FormRows() {
    const std::string megabyte = "/tmp/" + std::string(1 << 20, 'a');
    const std::vector<std::pair<std::string, std::string>> models = {{"SaveResultMode", "1"}};
    return {
        {"CropTop_TwoMinusSigns", "Params", "CropTop", "--5", {}, [] { return Text(CropTop); }},
        {"JpegQuality_PlusAndMinus", "Params", "JpegQuality", "+-7", {}, [] { return Text(int32_t{JpegQuality}); }},
        {"PreviewZoom_SignAfter0x", "Interface", "PreviewZoom", "0x-1", {}, [] { return Text(PreviewZoom); }},
        {"OrientSC_SignAfterDollar", "Params", "OrientSC", "$-10", {}, [] { return Text(OrientSC); }},
        {"SaveResultsDir_OneMegabyte", "Params", "SaveResultsDir", megabyte, {}, [] { return SaveResultsDir; }},
        {"ModelsIni_OneMegabyte", "Params", "ModelsIni", megabyte, models, [] { return ModelsIni; }},
        {"Prefix_ControlByte", "Params", "Prefix", "a\x01" "b", {{"RenameImages", "1"}}, [] { return Prefix; }},
        {"ModelsIni_ControlByte", "Params", "ModelsIni", "/tmp/M\x01odels.ini", models, [] { return ModelsIni; }},
        {"SaveResultsDir_ControlByte", "Params", "SaveResultsDir", "/tmp/\x1B[1mOut", {}, [] { return SaveResultsDir; }},
        {"PreviewDir_Nul", "Interface", "PreviewDir", std::string("/tmp\0x", 6), {}, [] { return PreviewDir; }},
        {"DefaultResolution_Tiny", "Params", "DefaultResolution", "1e-30", {}, [] { return Text(DefaultResolution); }},
        {"MaxFrameError_Tiny", "Params", "MaxFrameError", "1e-30", {}, [] { return Text(MaxFrameError); }},
    };
}

class SettingsForms : public ProgramWithSettings, public ::testing::WithParamInterface<TFormRow> {
protected:
    void SetUp() override {
        // The defaults that name the home directory name the test's own.
        const char* home = std::getenv("HOME");
        savedHome_ = home ? std::optional<std::string>(home) : std::nullopt;
        std::filesystem::create_directories(dir.Path() + "home");
        ::setenv("HOME", (dir.Path() + "home").c_str(), 1);
        ProgramWithSettings::SetUp();
    }
    void TearDown() override {
        ProgramWithSettings::TearDown();
        if (savedHome_) ::setenv("HOME", savedHome_->c_str(), 1);
        else ::unsetenv("HOME");
    }

    // Both settings dialogs closed with OK as they show the settings: the
    // advanced one must take its numbers as it shows them.
    void AcceptSettingsDialogs() {
        WhenModalShows([](QWidget*) {
            WhenModalShows([](QWidget*) {
                QTest::mouseClick(AdvParamsForm->btnOk, Qt::LeftButton);
                if (AdvParamsForm->isVisible()) {
                    ADD_FAILURE() << "the advanced dialog refused OK";
                    QTest::mouseClick(AdvParamsForm->btnCancel, Qt::LeftButton);
                }
            });
            QTest::mouseClick(ParamsForm->btnAdvanced, Qt::LeftButton);
            QTest::mouseClick(ParamsForm->btnOk, Qt::LeftButton);
            if (ParamsForm->isVisible()) {
                ADD_FAILURE() << "the settings dialog refused OK";
                QTest::mouseClick(ParamsForm->btnCancel, Qt::LeftButton);
            }
        });
        QTest::mouseClick(MainForm->btnSetup, Qt::LeftButton);
    }

private:
    std::optional<std::string> savedHome_;
};

}  // namespace

// The value is refused at load (the setting keeps its default) where it is
// no number, no path can be so long, or the file would not give it back;
// a Single is taken where the dialog shows it within its range. The window
// shows at once, both dialogs take OK as they are shown, a run goes through,
// and closing saves what was loaded (a file that is no ini text, holding a
// control byte or a NUL, is not rewritten and says so).
TEST_P(SettingsForms, StartDialogsAndOneRunWithTheValue) {
    const TFormRow& row = GetParam();
    const std::string byDefault = row.Loaded();  // before the start: the defaults (HOME the test's own)
    WriteSettings(row.Section, row.Key, row.Bytes, false, row.Extra);
    const std::string written = dir.Read("Tessamorin.ini");
    TOperator answers;
    {
        TWatchdog watchdog(30, std::string("the start with ") + row.Name);
        StartProgram({scan});
    }
    ASSERT_TRUE(MainForm && MainForm->isVisible());
    const std::string loaded = row.Loaded();
    if (std::string(row.Key) == "MaxFrameError") {
        EXPECT_EQ(MaxFrameError, 1e-30f) << "in range as the dialog shows it";
    } else {
        EXPECT_EQ(loaded, byDefault);
    }

    AcceptSettingsDialogs();
    QTest::mouseClick(MainForm->btnStart, Qt::LeftButton);
    EXPECT_TRUE(LoggedPart(Format(MessageText(msgProcessedCountFmt), {int32_t{1}})));
    if (PreviewForm->isVisible()) PreviewForm->close();
    const std::string saved = row.Loaded();  // the dialog's OK stores what it shows
    MainForm->close();
    EXPECT_FALSE(MainForm->isVisible());

    std::vector<std::string> expected = {MessageText(msgOfferResultsCheck)};
    if (IsIniText(written)) {
        EXPECT_EQ(SavedValue(row.Section, row.Key), saved);
    } else {
        expected.push_back(Format(MessageText(msgCannotWriteSettings), {dir.File("Tessamorin.ini")}));
        EXPECT_EQ(dir.Read("Tessamorin.ini"), written) << "no ini text: kept byte for byte";
    }
    EXPECT_EQ(answers.answered, expected);
}

INSTANTIATE_TEST_SUITE_P(ValuesOfOtherForms, SettingsForms, ::testing::ValuesIn(FormRows()),
                         [](const ::testing::TestParamInfo<TFormRow>& info) { return std::string(info.param.Name); });
