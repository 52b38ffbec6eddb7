// What a killed program left (a work copy in the temporary folder, the
// preview's as a run's; a file half-written beside the settings, the models
// file, which a link may lead to, or in the results folder) goes when the
// program next starts, before any run and before the preview of a "-v" start
// opens. What a living program holds stays.
#include "core/Settings.h"
#include "platform/FileSystem.h"
#include "platform/TempFile.h"
#include "tests/batch/ImageRunSupport.h"
#include "tests/support/EndedProcess.h"
#include "tests/ui/ProgramStartSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/PreviewForm.h"
#include "ui/ProgramStart.h"

#include <QEvent>

namespace fs = std::filesystem;

namespace {

// Notes which of the files exist when the preview shows.
class TAtPreviewShow : public QObject {
public:
    explicit TAtPreviewShow(std::vector<std::string> files) : files_(std::move(files)) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~TAtPreviewShow() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool shown = false;
    std::vector<std::string> existing;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched == PreviewForm && !shown) {
            shown = true;
            for (const std::string& file : files_)
                if (fs::exists(file)) existing.push_back(file);
        }
        return false;
    }

private:
    std::vector<std::string> files_;
};

class LeftoversAtStart : public UiTest {
protected:
    void TearDown() override {
        UndoProgramStart();
        UiTest::TearDown();
    }
};

}  // namespace

TEST_F(LeftoversAtStart, StartRemovesWhatEndedProgramsLeftAndKeepsWhatLivingOnesHold) {
    const pid_t ended = EndedProcess();
    ASSERT_GT(ended, 0);
    const std::string temp = TempDirectory();
    fs::create_directories(dir.File("models"));
    fs::create_directories(dir.File("shared"));
    fs::create_directories(dir.File("Out"));
    // The models file is kept in a folder of its own and reached through a
    // link: it is written, and its leftovers lie, where the link leads.
    WriteFileAtomically(dir.File("models/Models.ini"), "[Image /scans/M-34-37.tif]\r\nSurvey=2\r\n");
    fs::create_symlink("../models/Models.ini", dir.File("shared/Models.ini"));
    ModelsIni = dir.File("shared/Models.ini");
    SaveResultsDir = dir.File("Out");
    SaveInOrigPlace = false;
    ASSERT_TRUE(SaveSettingsTo(dir.File("Tessamorin.ini"), nullptr));
    const std::string scan = dir.File("M-34-37-А-а-1.tif");
    WriteSheetScan(scan);

    const std::string pid = std::to_string(ended);
    const std::vector<std::string> leftovers = {
        temp + "Rstr9991.bmp",                                   // a preview's or a run's work copy
        dir.File(".Tessamorin.ini." + pid + ".1.part"),          // settings being saved
        dir.File("models/.Models.ini." + pid + ".4.part"),       // orientation being stored, where the link leads
        dir.File("Out/.M-34-37-А-а-1.tif." + pid + ".2.part"),   // a result being written
    };
    for (const std::string& file : leftovers) WriteFileAtomically(file, std::string(4096, 'x'));
    // A living program's work copy, held locked.
    TTempFile held;
    ASSERT_TRUE(held.Create(temp + "Rstr9992.bmp"));
    // A scan of the operator's whose name merely looks like a work copy.
    WriteFileAtomically(dir.File("Rstr9993.bmp"), "scan");

    const TAtPreviewShow preview(leftovers);
    StartProgram({"-v", scan});
    ASSERT_TRUE(preview.shown) << "the preview opened at start";
    EXPECT_EQ(preview.existing, std::vector<std::string>{}) << "gone before the preview opened";
    for (const std::string& file : leftovers) EXPECT_FALSE(fs::exists(file)) << file;
    EXPECT_TRUE(fs::exists(temp + "Rstr9992.bmp"));
    EXPECT_TRUE(fs::exists(dir.File("Rstr9993.bmp")));
}
