// A picture of the manual orientation window with a generated scan, the
// marker and two corners set, written beside the test program
// ("HandsForm.png") for a look at the window.
#include "tests/batch/windows/HandsFormTestSupport.h"

#include "batch/windows/HandsFormExample.h"
#include "tests/batch/ImageRunSupport.h"
#include "tests/support/TempDir.h"

#include <QDir>

TEST(HandsFormShot, WindowWithScanMarkerAndTwoCorners) {
    TempDir dir;
    const TScanSpec spec{.Nomenclature = "M-34-37-А-а-1", .Skew = 1.4};
    const std::string path = dir.File("M-34-37-А-а-1.bmp");
    WriteSheetScan(path, spec);
    TRaster raster;
    raster.LoadFromFile(path);
    const TPointsArray corners = TSyntheticScan(ScanOptions(spec)).TrueCorners();

    THandsForm form;
    form.resize(1280, 800);
    QImage shot;
    int32_t pointsSet = 0;
    bool markerShown = false;
    ShowHandsFormExample(form, raster, corners, [&] {
        pointsSet = form.PointCount();
        markerShown = form.MarkerVisible();
        shot = form.grab().toImage();
    });
    EXPECT_EQ(pointsSet, 2);
    EXPECT_TRUE(markerShown);
    ASSERT_FALSE(shot.isNull());
    const QString file = QDir(QCoreApplication::applicationDirPath()).filePath("HandsForm.png");
    EXPECT_TRUE(shot.save(file)) << file.toStdString();
    EXPECT_FALSE(form.Orienting());
}
