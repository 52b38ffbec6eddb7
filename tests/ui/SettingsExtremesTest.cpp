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
#include "core/MessageTable.h"
#include "core/SettingRanges.h"
#include "core/SettingsFile.h"
#include "platform/Cp1251.h"
#include "platform/FileSystem.h"
#include "tests/batch/ImageRunSupport.h"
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

class SettingsExtremes : public UiTest, public ::testing::WithParamInterface<TRow> {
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

    // A run that rotates, crops, converts and stores everything, with the
    // row's value written over it.
    void WriteSettings(const TRow& row) {
        const bool manual = ManualKey(*row.Key);
        std::vector<std::pair<std::string, std::string>> params = {
            {"OrientRasters", "1"},    {"TessamorinMode", manual ? "0" : "1"}, {"SearchFrameOnHandsOrient", "0"},
            {"ProcessImages", "1"},    {"RotateImages", "1"},   {"CropImages", "1"},
            {"ConvertImages", "1"},    {"ConvertFormat", "2"},  {"SaveInOrigPlace", "0"},
            {"SaveResultsDir", out},   {"ModelsIni", dir.Path() + "Models.ini"}};
        std::vector<std::pair<std::string, std::string>> interface;
        auto& section = std::string(row.Key->Section) == "Params" ? params : interface;
        const auto same = [&](const auto& entry) { return entry.first == row.Key->Name; };
        section.erase(std::remove_if(section.begin(), section.end(), same), section.end());
        section.push_back({row.Key->Name, std::to_string(row.Value)});
        std::string text = "[Interface]\r\n";
        for (const auto& [key, value] : interface) text += key + "=" + value + "\r\n";
        text += "[Params]\r\n";
        for (const auto& [key, value] : params) text += key + "=" + value + "\r\n";
        dir.Write("Tessamorin.ini", Utf8ToCp1251(text));
    }

    std::vector<std::string> RunLog() const { return MainWindowRunLog(); }
    bool LoggedPart(const std::string& text) const {
        for (const std::string& line : RunLog())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    std::string SavedValue(const char* key) const {
        TIniFile ini(dir.File("Tessamorin.ini"));
        return ini.ReadString(GetParam().Key->Section, key, "");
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

    const std::string scan = dir.Path() + "M-34-37-А-а-1.tif";
    const std::string out = dir.Path() + "Out";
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
