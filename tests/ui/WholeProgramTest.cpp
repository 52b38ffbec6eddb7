// The whole program, started as it starts (ui/ProgramStart.h) with a command
// line of generated scans: the operator presses Start, answers the offer of
// the results, and finds the results on disk; or closes the main window in
// the middle of a run, and the program ends once the run has cleaned up.
#include "batch/windows/AutoForm.h"
#include "batch/windows/ResultsHandOver.h"
#include "batch/windows/WorkFrame.h"
#include "core/FileUtils.h"
#include "core/SettingsFile.h"
#include "platform/Clock.h"
#include "platform/Cp1251.h"
#include "platform/FileDialogs.h"
#include "platform/FileSystem.h"
#include "platform/MessagePump.h"
#include "platform/MountPoints.h"
#include "platform/Shell.h"
#include "tests/batch/ImageRunSupport.h"
#include "tests/ui/ProgramStartSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/PreviewForm.h"
#include "ui/ProgramStart.h"

#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <tiffio.h>

namespace fs = std::filesystem;

namespace {

// What the preview was given.
struct TPreviewCall {
    int Count = 0;
    std::string FileName;
    std::vector<TWorkEntry> Results;
    std::vector<std::string> Sources;
};

class WholeProgram : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        UseProgramDirWithTemplates(dir.Path());
        fs::create_directories(scans);
        // The operator's settings, in the program's settings file.
        OrientRasters = TessamorinMode = CalcFrameCoords = true;
        SaveNomenCrdsFmt = 1;  // the sheets' frames in one ".asc" file of the run
        ProcessImages = RotateImages = CropImages = ConvertImages = true;
        ConvertFormat = 2;  // tiled JPEG TIFF
        RenameImages = true;
        RenameMode = 0;  // named after the sheet
        SaveInOrigPlace = false;
        SaveResultsDir = out;
        ModelsIni = dir.Path() + "Models.ini";
        ASSERT_TRUE(SaveSettingsTo(AppFilePath(kSettingsFileName), nullptr));
        ResetSettingsToDefaults();
        PinRunClock();
    }
    void TearDown() override {
        UndoProgramStart();
        UiTest::TearDown();
    }

    // Starts the program on the scans and watches what reaches the preview.
    void StartOn(const std::vector<std::string>& args) {
        StartProgram(args);
        SetLocaleSettings(TLocaleSettings{});
        const TShowFilesCall show = ResultsViewer().ShowFiles;
        ResultsViewer().ShowFiles = [this, show](const std::string& fileName, const std::string& d,
                                                 const std::vector<TWorkEntry>* results,
                                                 const std::vector<std::string>* sources,
                                                 const std::vector<std::string>* messages, bool browse, uint8_t zoom) {
            ++preview.Count;
            preview.FileName = fileName;
            if (results) preview.Results = *results;
            if (sources) preview.Sources = *sources;
            show(fileName, d, results, sources, messages, browse, zoom);
        };
        ASSERT_TRUE(MainForm && MainForm->isVisible());
    }

    std::vector<std::string> MakeScans() {
        return {Scan("M-34-37-А-а-1.bmp", {.Nomenclature = "M-34-37-А-а-1", .Skew = 1.4}),
                Scan("M-34-37-А-а-2.jpg", {.Nomenclature = "M-34-37-А-а-2", .Skew = -2.3}),
                Scan("M-34-37-А-а-3.tif", {.Nomenclature = "M-34-37-А-а-3", .Skew = 2.9})};
    }
    std::string Scan(const std::string& name, const TScanSpec& spec) {
        WriteSheetScan(scans + name, spec);
        return scans + name;
    }

    std::vector<std::string> RunLog() const { return MainWindowRunLog(); }
    bool Logged(const std::string& line) const {
        const std::vector<std::string> lines = RunLog();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    std::string ProgramFile(const char* name) const { return Cp1251ToUtf8(dir.Read(name)); }

    // A result as another program sees it: libtiff reads every pixel, and
    // the orientation stored with it puts the sheet's frame on the ground.
    void ExpectOrientedTiff(const std::string& path, const std::string& nomenclature) {
        SCOPED_TRACE(path);
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
        TIFF* tif = TIFFOpen(path.c_str(), "r");
        ASSERT_NE(tif, nullptr);
        uint32_t w = 0, h = 0;
        TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
        TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
        EXPECT_TRUE(TIFFIsTiled(tif));
        std::vector<uint32_t> pixels(size_t(w) * h);
        EXPECT_EQ(TIFFReadRGBAImage(tif, w, h, pixels.data(), 0), 1);
        TIFFClose(tif);

        TOrientation t;
        ASSERT_TRUE(StoredOrientation(path, ModelsIni, t));
        const TFrameCheck check = CheckOrientedResult(path, t, GroundCornersOf(nomenclature));
        ASSERT_TRUE(check.FrameFound);
        EXPECT_LE(check.WorstMetres, MaxFrameError);
    }

    const std::string scans = dir.Path() + "Сканы/";
    const std::string out = dir.Path() + "Out";
    TPreviewCall preview;
};

void ClickButton(QWidget* box, const char* text) {
    for (QPushButton* b : box->findChildren<QPushButton*>())
        if (b->text() == QString::fromUtf8(text)) return b->click();
    ADD_FAILURE() << "no button " << text;
}

}  // namespace

TEST_F(WholeProgram, StartOrientsTheScansAndTheResultsGoToThePreview) {
    const std::vector<std::string> sources = MakeScans();
    StartOn(sources);
    ASSERT_EQ(MainForm->SelectedPaths(), sources) << "the command line fills the selection list";

    std::string question;
    WhenModalShows([&](QWidget* box) {
        question = static_cast<QMessageBox*>(box)->text().toStdString();
        ClickButton(box, "Да");
    });
    QTest::mouseClick(MainForm->btnStart, Qt::LeftButton);

    EXPECT_EQ(question, "Обработка закончена. Рекомендуется выполнить проверку точности ориентирования. "
                        "Открыть окно для визуальной оценки?");
    EXPECT_TRUE(Logged("Всего обработано растров: 3"));
    EXPECT_FALSE(Logged("Произошли ошибки при:"));
    const std::string names[] = {"M-34-37-А-а-1", "M-34-37-А-а-2", "M-34-37-А-а-3"};
    ASSERT_EQ(preview.Count, 1);
    ASSERT_EQ(preview.Results.size(), 3u);
    EXPECT_EQ(preview.FileName, out + "/" + names[0] + ".tif");
    EXPECT_EQ(preview.Sources, sources);
    EXPECT_EQ(MainForm->lbxSelList->count(), 0) << "the selection list was emptied";
    EXPECT_TRUE(PreviewForm->isVisible());
    EXPECT_FALSE(AutoForm->isVisible());

    ClearStopRequest();  // the finished run left it set; the checks search frames too
    for (int i = 0; i < 3; ++i) {
        const std::string result = out + "/" + names[i] + ".tif";
        EXPECT_EQ(preview.Results[size_t(i)].Path, result);
        EXPECT_EQ(preview.Results[size_t(i)].Flags, rfOriented);
        ExpectOrientedTiff(result, names[i]);
        EXPECT_TRUE(fs::exists(sources[size_t(i)])) << "copied, not moved";
    }
    const std::string coords = Cp1251ToUtf8(ReadFileBytes(out + "/Coords.asc"));
    EXPECT_EQ(coords.rfind("MET", 0), 0u);
    for (const std::string& name : names) EXPECT_NE(coords.find(name), std::string::npos) << name;

    // Log.txt: the header, then the window's log line by line.
    std::string expectedLog = std::string(50, '*') + "\r\n06.05.2024\r\n" +
                              std::string(50, '*') + "\r\n";
    for (const std::string& line : RunLog()) expectedLog += line + "\r\n";
    EXPECT_EQ(ProgramFile("Log.txt"), expectedLog);
    const std::string files = ProgramFile("Files.txt");
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(files.find(sources[size_t(i)] + " скопирован в"), std::string::npos) << files;

    MainForm->close();
    EXPECT_FALSE(MainForm->isVisible());
    EXPECT_TRUE(fs::exists(AppFilePath(kSettingsFileName)));
}

// Closing the main window during a run stops it before its next step; the
// program then ends through its own message loop, with the finished file's
// result complete, nothing half-written, and the log kept.
TEST_F(WholeProgram, ClosingTheMainWindowDuringARunEndsTheProgramCleanly) {
    const std::vector<std::string> sources = MakeScans();
    StartOn(sources);
    // Once the first file is done (its share of the bar, 101 / 3, shows), the
    // operator clicks Close; the click arrives when the run pumps messages.
    bool closeAsked = false;
    QObject::connect(MainForm->WorkFrame()->pbrWork, &QProgressBar::valueChanged, MainForm, [&](int value) {
        if (closeAsked || value < 34) return;
        closeAsked = true;
        QTimer::singleShot(0, MainForm, [] { QTest::mouseClick(MainForm->btnClose, Qt::LeftButton); });
    });
    QTimer::singleShot(0, MainForm, [] { QTest::mouseClick(MainForm->btnStart, Qt::LeftButton); });
    QTimer::singleShot(60000, [] { QCoreApplication::exit(3); });  // never hang the test program
    EXPECT_EQ(QApplication::exec(), 0);

    EXPECT_TRUE(closeAsked);
    EXPECT_FALSE(MainForm->isVisible());
    EXPECT_TRUE(Logged("Выполнение прервано"));
    EXPECT_TRUE(Logged("Всего обработано растров: 1"));
    EXPECT_EQ(preview.Count, 0) << "a stopped run offers nothing";
    EXPECT_NE(ProgramFile("Log.txt").find("Выполнение прервано"), std::string::npos);
    EXPECT_TRUE(fs::exists(AppFilePath(kSettingsFileName)));

    ClearStopRequest();
    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(out)) written.push_back(entry.path().filename().string());
    EXPECT_EQ(written, std::vector<std::string>{"M-34-37-А-а-1.tif"});
    ExpectOrientedTiff(out + "/M-34-37-А-а-1.tif", "M-34-37-А-а-1");
    for (const std::string& s : sources) EXPECT_TRUE(fs::exists(s));

    EndProgram();
    EXPECT_EQ(MainForm, nullptr);
}
