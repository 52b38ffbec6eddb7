// A batch run in manual mode with the real window: an operator who clicks
// the true frame corners of each generated scan (Ctrl + double click, after
// scrolling a corner into view) orients the scans as the automatic run of
// the same scans does, to within a pixel. Both runs are compared with each
// other on the same scans, so the test holds whatever frame style and pixel
// convention the generator uses.
#include "tests/batch/windows/CornerClicker.h"

#include "tests/batch/ImageRunSupport.h"

#include <cmath>
#include <map>
#include <memory>

using namespace handstest;

namespace {

class ManualRun : public ImageRunTest {
protected:
    void SetUp() override {
        ImageRunTest::SetUp();
        form = std::make_unique<THandsForm>();
        form->SetTimings({});
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    void TearDown() override {
        form.reset();
        ImageRunTest::TearDown();
    }

    // The orientation of each scan from the models ini file of a run.
    std::map<std::string, TOrientation> Orientations(const std::vector<std::string>& files) const {
        std::map<std::string, TOrientation> found;
        for (const std::string& f : files) {
            TOrientation t;
            if (IniOrientation(ModelsIni, f, t)) found[f] = t;
        }
        return found;
    }

    std::unique_ptr<THandsForm> form;
};

// How far apart, in pixels of the scan, two orientations put the points.
double PixelsApart(const TOrientation& a, const TOrientation& b, const TPointsArray& pixels, const TRaster& scan,
                   double metresPerPixel) {
    TLinearMap toPlate, toPixel;
    BuildPlateMaps(scan.Width(), scan.Height(), scan.TileWidth(), scan.TileHeight(), scan.XResolution(), toPlate,
                   toPixel);
    double worst = 0;
    for (const TFloatPoint& p : pixels) {
        TFloatPoint plate, ga, gb;
        MapPoint(p, toPlate, plate);
        ApplyAffine(plate, ga, a);
        ApplyAffine(plate, gb, b);
        worst = std::max(worst, std::hypot(ga.X - gb.X, ga.Y - gb.Y) / metresPerPixel);
    }
    return worst;
}

}  // namespace

TEST_F(ManualRun, OperatorClickingTheTrueCornersOrientsAsTheAutomaticRun) {
    const std::vector<TScanSpec> specs = {{.Nomenclature = "M-34-37-А-а-1", .Skew = 1.4, .Seed = 3},
                                          {.Nomenclature = "M-34-37-А-а-2", .Skew = -2.1, .Seed = 11},
                                          {.Nomenclature = "M-34-37-А-а-3", .Skew = 0.4, .Seed = 5}};
    const std::vector<std::string> extensions = {".bmp", ".jpg", ".bmp"};
    std::vector<std::string> files;
    std::map<std::string, TPointsArray> truth;
    for (size_t i = 0; i < specs.size(); ++i) {
        files.push_back(Scan(specs[i].Nomenclature + extensions[i], specs[i]));
        truth[files.back()] = TSyntheticScan(ScanOptions(specs[i])).TrueCorners();
    }

    ModelsIni = dir.Path() + "Automatic.ini";
    TessamorinMode = true;
    RunImages(files);
    const std::map<std::string, TOrientation> automatic = Orientations(files);
    ASSERT_EQ(automatic.size(), files.size()) << "the automatic run found every frame";

    ModelsIni = dir.Path() + "Manual.ini";
    TessamorinMode = false;
    SearchFrameOnHandsOrient = false;  // the operator starts from predicted corners
    AfterHandsOrientWait = 30;
    const TCornerClicker operatorAtWork(*form, truth);
    RunImages(files);
    const std::map<std::string, TOrientation> manual = Orientations(files);
    ASSERT_EQ(manual.size(), files.size());
    EXPECT_EQ(operatorAtWork.Clicks(), 4 * int(files.size())) << "one click per corner";

    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i]);
        TRaster scan;
        scan.LoadFromFile(files[i]);
        const TPointsArray& corners = truth[files[i]];
        const TPointsArray ground = GroundCornersOf(specs[i].Nomenclature);
        const double metresPerPixel = std::hypot(ground[1].X - ground[0].X, ground[1].Y - ground[0].Y) /
                                      std::hypot(corners[1].X - corners[0].X, corners[1].Y - corners[0].Y);
        EXPECT_LE(PixelsApart(automatic.at(files[i]), manual.at(files[i]), corners, scan, metresPerPixel), 1.0);
    }
}
