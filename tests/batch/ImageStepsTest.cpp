// The image steps one by one, and as the settings combine them.
#include "batch/ImageState.h"
#include "batch/ResultFiles.h"
#include "tests/batch/ImageRunSupport.h"

#include <QImage>
#include <QPainter>

#include <cmath>

namespace {

// Darkness-weighted centre of the blob around P (within Radius pixels).
TFloatPoint BlobCentre(TRaster& raster, const TFloatPoint& p, int radius) {
    double sum = 0, sx = 0, sy = 0;
    const int cx = static_cast<int>(std::lround(p.X)), cy = static_cast<int>(std::lround(p.Y));
    for (int y = cy - radius; y <= cy + radius; ++y)
        for (int x = cx - radius; x <= cx + radius; ++x) {
            const double dark = 255 - raster.GetGray(x, y);
            sum += dark, sx += dark * x, sy += dark * y;
        }
    return {sx / sum, sy / sum};
}

// A white 24-bit image with a soft dark blob centred on each point (pixel
// centres at integer positions).
QImage Blobs(int w, int h, const TPointsArray& points) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double dark = 0;
            for (const TFloatPoint& p : points)
                dark += 220 * std::exp(-((x - p.X) * (x - p.X) + (y - p.Y) * (y - p.Y)) / (2 * 1.8 * 1.8));
            const int g = 255 - static_cast<int>(std::min(255.0, dark));
            image.setPixel(x, y, qRgb(g, g, g));
        }
    return image;
}

class ImageStepsTest : public ImageRunTest {};

}  // namespace

// Rotation moves the frame corners exactly as it moves the pixels under them.
// Blobs drawn on a grid (the four frame corners among them, at varied
// sub-pixel phases) are found again where the corners' motion takes them:
// single blobs move within the sampling's own rounding (a quarter pixel for
// smooth sampling, half a pixel for the nearest pixel), and on average
// within a tenth of a pixel. Corners half a pixel off would show as a mean
// error of 0.5 in Y.
TEST_F(ImageStepsTest, RotationMovesTheCornersWithThePixels) {
    TPointsArray blobs;
    for (int j = 0; j < 6; ++j)
        for (int i = 0; i < 8; ++i) blobs.push_back({40.3 + 45.37 * i + 0.9 * j, 35.6 + 43.71 * j - 1.1 * i});
    // NW, NE, SE, SW of the grid: a frame tilted by about 1.2 degrees.
    const TPointsArray corners = {blobs[0], blobs[7], blobs[47], blobs[40]};
    WriteBmp24(Blobs(420, 320, blobs), scans + "blobs.bmp", 100);
    for (bool smooth : {true, false}) {
        const std::string what = smooth ? "smooth" : "nearest";
        TBatchRun run;
        run.Files = {scans + "blobs.bmp"};
        run.WorkList = {{run.Files[0], 0}};
        ProcessImages = true;  // the raster may be changed
        SmoothRotate = smooth;
        extensions.PrepareRun(run);
        TImageState& state = ImageStateOf(run);
        RunLoadStep(run);
        ASSERT_TRUE(run.Steps[stepLoad].Succeeded);
        state.Corners = corners;
        RunRotateStep(run);
        ASSERT_TRUE(run.Steps[stepRotate].Succeeded);
        EXPECT_NEAR(state.Corners[0].X, state.Corners[3].X, 1e-6) << "the left side stands vertical";

        TOrientation motion;  // where the corners went, as an affine map
        ASSERT_TRUE(FitAffine(corners, state.Corners, 4, motion));
        double meanX = 0, meanY = 0;
        for (const TFloatPoint& blob : blobs) {
            TFloatPoint expected;
            ApplyAffine(blob, expected, motion);
            const TFloatPoint found = BlobCentre(state.Raster, expected, 7);
            EXPECT_NEAR(found.X, expected.X, smooth ? 0.3 : 0.55) << what;
            EXPECT_NEAR(found.Y, expected.Y, smooth ? 0.3 : 0.55) << what;
            meanX += (found.X - expected.X) / blobs.size();
            meanY += (found.Y - expected.Y) / blobs.size();
        }
        EXPECT_NEAR(meanX, 0, 0.1) << what;
        EXPECT_NEAR(meanY, 0, 0.1) << what;
        extensions.ReleaseRun(run);
    }
}
