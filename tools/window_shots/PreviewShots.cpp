// The preview window's pictures for window_shots: directory mode on a
// folder of scans, sorted by orientation, with an oriented result open at
// its first ground point (at 1:1, and at 1600 %),
// result mode in the default layout with the oriented sheet open, and
// result mode after a run (oriented entries bold, a failed one red, the
// run's messages under the facts) with the oriented scan and its four
// ground points.
#include "tools/window_shots/ShotStates.h"

#include "core/Settings.h"
#include "raster/ZoomTable.h"
#include "raster/view/RasterView.h"
#include "tests/ui/PreviewScans.h"
#include "ui/PreviewForm.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QListView>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// A run's output folder: two oriented sheets, a sheet whose frame was not
// found (copied unchanged), and the sources they came from.
struct TShotFolder {
    std::string Dir;
    std::vector<TWorkEntry> Results;
    std::vector<std::string> Sources;
    std::vector<std::string> Messages;
};

TShotFolder MakeResults(const std::string& root) {
    TShotFolder f;
    f.Dir = root + "/Результаты";
    std::filesystem::create_directories(f.Dir);
    const std::string sources = root + "/Сканы 2004/";
    using previewscans::TSheetScan;
    previewscans::WriteOrientedTiff(f.Dir + "/M-34-37-А-а-1.tif");
    previewscans::WriteOrientedTiff(f.Dir + "/M-34-37-А-а-2.tif", TSheetScan{"M-34-37-А-а-2", 60000, 150, -0.5, 4});
    previewscans::WriteScan(f.Dir + "/M-34-37-А-б-3.bmp", TSheetScan{"M-34-37-А-б-3", 60000, 150, 1.1, 9});
    f.Results = {{f.Dir + "/M-34-37-А-а-1.tif", rfOriented},
                 {f.Dir + "/M-34-37-А-а-2.tif", rfOriented},
                 {f.Dir + "/M-34-37-А-б-3.bmp", rfError}};
    f.Sources = {sources + "scan_015.bmp", sources + "scan_016.bmp", sources + "scan_017.bmp"};
    f.Messages = {
        "Обрабатывается файл: " + f.Sources[0] +
            "\r\nНоменклатура распознана: M-34-37-А-а-1\r\nРамка карты обнаружена\r\n"
            "Погрешность:  Dx=0.84  Dy=1.12 м\r\nФайл записан",
        "Обрабатывается файл: " + f.Sources[1] + "\r\nНоменклатура распознана: M-34-37-А-а-2\r\nФайл записан",
        "Обрабатывается файл: " + f.Sources[2] + "\r\nРамка карты не найдена",
    };
    return f;
}

void Settle() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

}  // namespace

bool VisitPreviewShots(const std::string& scratch, const TShotVisitor& save) {
    if (!PreviewForm) return false;
    TPreviewForm& preview = *PreviewForm;
    const TShotFolder folder = MakeResults(scratch);
    PreviewShowHints = false;

    // Directory mode at 1:1 on the first ground point, sorted by orientation
    // (which shows the oriented files in bold).
    preview.ShowFiles(folder.Results[0].Path, folder.Dir, nullptr, nullptr, nullptr, true, 4);
    preview.cmbSort->setCurrentIndex(5);
    Settle();
    preview.btnNextGrndClick();
    Settle();
    bool ok = save(&preview, "preview-directory.png");

    // The same ground point at 1600 %: the cross on its point, inside the
    // pixel's square.
    preview.SetZoom(kMaxZoomIndex);
    Settle();
    ok = save(&preview, "preview-ground-point.png") && ok;

    // The results of a run in the window's default layout, the oriented
    // sheet open: the run's messages under the facts leave the grid a
    // scroll bar, and its captions give way to the coordinates.
    preview.ShowFiles(folder.Results[0].Path, "", &folder.Results, &folder.Sources, &folder.Messages, false, 4);
    Settle();
    ok = save(&preview, "preview-results-default.png") && ok;

    // The results of a run, the whole sheet at 1/2 with its four points, in
    // a larger window (the hand-over's own state is among the run's).
    const QSize designed = preview.size();
    preview.resize(1000, 720);
    preview.ShowFiles(folder.Results[0].Path, "", &folder.Results, &folder.Sources, &folder.Messages, false, 3);
    preview.lbxFiles->setFocus();
    Settle();
    ok = save(&preview, "preview-results.png") && ok;
    preview.hide();
    preview.resize(designed);
    return ok;
}
