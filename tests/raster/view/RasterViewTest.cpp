// The raster view shown offscreen: where the image lies and how clicks map
// onto it, scrolling by bars, wheel and hand, zooming about the middle,
// keys, the ground points' crosses, and repaints after scrolling that match
// a full repaint to the pixel.
#include "tests/raster/view/RasterViewTestSupport.h"

#include "raster/Raster.h"
#include "tests/raster/JpegTestFiles.h"
#include "tests/raster/RasterDrawSupport.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <climits>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

using namespace drawtest;
using namespace viewtest;

namespace {

constexpr int kClientWidth = 400;
constexpr int kClientHeight = 300;

// The last scroll position of a Windows scroll bar over `zoomed` pixels
// with a page of `client`.
int LastScrollPos(int64_t zoomed, int client) { return int(std::max<int64_t>(0, zoomed - client + 1)); }

class RasterView : public ::testing::Test {
protected:
    void SetUp() override { ShowWithClient(view, kClientWidth, kClientHeight); }

    // A tiled TIFF of w x h in 64-pixel tiles with subfiles at 1/2 .. 1/16,
    // written once per program.
    // Checker: coloured 32-pixel cells instead of scan-like detail.
    void OpenTiff(TRaster& raster, int32_t w, int32_t h, bool checker = false) {
        static TempDir files;
        static std::map<std::string, std::string> written;
        const std::string key = std::to_string(w) + "x" + std::to_string(h) + (checker ? "checker" : "photo");
        auto it = written.find(key);
        if (it == written.end()) {
            const std::string f = files.File(key + ".tif");
            WritePyramidTiff(f, w, h, 64, {{2, 64}, {4, 64}, {8, 64}, {16, 64}}, checker ? Checker : Photo, 300,
                             COMPRESSION_NONE,
                             TLevelPixels::Middle);
            it = written.emplace(key, f).first;
        }
        raster.LoadFromFile(it->second);
    }
    // A JPEG of 4000 x 3000 pixels (8 x 6 cells of the reduced tiles of an
    // image held whole).
    std::string SheetJpeg() {
        const std::string f = dir.File("sheet.jpg");
        jpegtest::TJpegSpec spec;
        spec.Width = 4000;
        spec.Height = 3000;
        jpegtest::WriteJpeg(f, spec);
        return f;
    }
    TRaster& Image() { return view.Raster(); }
    QImage Screen() { return Shown(*view.viewport()); }

    TempDir dir;
    TRasterView view;
};

}  // namespace

// An image smaller than the client sits in its middle, the bars are
// disabled and do not scroll, and a click lands on the pixel drawn under it.
TEST_F(RasterView, SmallImageIsCentredAndClicksLandOnItsPixels) {
    OpenTiff(Image(), 100, 80, true);
    QPoint clicked;
    view.OnMouseDown = [&](TRasterView&, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) { clicked = {x, y}; };
    for (int zi : {3, 4, 5}) {
        SCOPED_TRACE(zi);
        Image().SetZoom(uint8_t(zi));
        const double z = ZoomTable[size_t(zi)];
        const QRect expected(int(std::nearbyint((kClientWidth - 100 * z) / 2)),
                             int(std::nearbyint((kClientHeight - 80 * z) / 2)), int(100 * z), int(80 * z));
        EXPECT_EQ(view.ImageRect(), expected);
        EXPECT_FALSE(view.horizontalScrollBar()->isEnabled());
        EXPECT_FALSE(view.verticalScrollBar()->isEnabled());
        view.SetScrollX(10);
        view.SetScrollY(10);
        EXPECT_EQ(view.ScrollX(), 0);
        EXPECT_EQ(view.ScrollY(), 0);
        EXPECT_EQ(view.GetViewCenter(uint8_t(zi)), (TPoint{50, 40}));

        const QImage screen = Screen();
        EXPECT_EQ(screen.pixel(expected.left() - 1, expected.top()), qRgb(0, 0, 0));
        EXPECT_LE(Distance(screen.pixel(expected.topLeft()), Checker(0, 0)), 1);
        EXPECT_LE(Distance(screen.pixel(expected.bottomRight()), Checker(99, 79)), 1);
        EXPECT_EQ(screen.pixel(expected.right() + 1, expected.bottom()), qRgb(0, 0, 0));

        // A click on the painter pixel that shows raster pixel (70, 45).
        const QPoint inside = expected.topLeft() + QPoint(int(70 * z), int(45 * z));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, inside);
        EXPECT_EQ(clicked, inside);
        const TPoint pixel = view.ClientToRaster({clicked.x(), clicked.y()});
        // Reduced, a painter pixel shows two columns: the click takes the second.
        EXPECT_EQ(pixel, (TPoint{zi < 4 ? 71 : 70, 45}));
        EXPECT_LE(Distance(screen.pixel(inside), Checker(pixel.X, pixel.Y)), 1);
        const TPoint back = view.RasterToClient(pixel);
        EXPECT_EQ(QPoint(back.X, back.Y), inside);
    }
}

namespace {

// How many pixels of two equally sized images differ (all when the sizes do).
int DifferingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return a.width() * a.height() + 1;
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

void SendMouse(QWidget* viewport, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), QPointF(viewport->mapToGlobal(at)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &event);
}

// Presses the left button at `from`, drags to `to` and releases there.
void HandDrag(QWidget* viewport, QPoint from, QPoint to) {
    SendMouse(viewport, QEvent::MouseButtonPress, from, Qt::LeftButton);
    SendMouse(viewport, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    SendMouse(viewport, QEvent::MouseMove, to, Qt::LeftButton);
    SendMouse(viewport, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

}  // namespace

TEST_F(RasterView, WheelScrollsSidewaysOnlyOverTheBottom50Pixels) {
    OpenTiff(Image(), 2000, 1500);
    view.CenterOn({1000, 750});
    const int x0 = view.ScrollX(), y0 = view.ScrollY();
    Wheel(view, {200, kClientHeight - 50}, -120);
    EXPECT_EQ(view.ScrollX(), x0 + 60);
    EXPECT_EQ(view.ScrollY(), y0);
    Wheel(view, {200, kClientHeight - 51}, -120);
    EXPECT_EQ(view.ScrollX(), x0 + 60);
    EXPECT_EQ(view.ScrollY(), y0 + 60);
    view.SetScroll2D(false);
    Wheel(view, {200, kClientHeight - 5}, 240);
    EXPECT_EQ(view.ScrollX(), x0 + 60);
    EXPECT_EQ(view.ScrollY(), y0 - 60);
}

TEST_F(RasterView, ZoomChangeKeepsTheMiddlePointAndSetsTheSteps) {
    OpenTiff(Image(), 3000, 2000);
    view.CenterOn({500, 400});
    ASSERT_EQ(view.GetViewCenter(4), (TPoint{500, 400}));
    Image().SetZoom(5);
    EXPECT_EQ(view.GetViewCenter(5), (TPoint{500, 400}));
    EXPECT_EQ(view.LineStep(), 10);

    // Away from the edges, through every zoom.
    view.CenterOn({1500, 1000});

    // A whole number of raster pixels per line.
    const int lineSteps[9] = {10, 10, 10, 10, 10, 10, 8, 8, 16};
    for (int zi = 8; zi >= 0; --zi) {
        SCOPED_TRACE(zi);
        Image().SetZoom(uint8_t(zi));
        EXPECT_EQ(view.LineStep(), lineSteps[zi]);
        EXPECT_EQ(view.PageStep(), 5 * lineSteps[zi]);
        // The middle stays within the raster pixels one painter pixel shows.
        const TPoint middle = view.GetViewCenter(uint8_t(zi));
        const int tolerance = zi < 4 ? 1 << (4 - zi) : 0;
        EXPECT_NEAR(middle.X, 1500, tolerance);
        EXPECT_NEAR(middle.Y, 1000, tolerance);
    }
}

// Arrow buttons move a line, track clicks PageStep; the thumb shows the
// client's share of the image.
TEST_F(RasterView, ScrollBarsMoveByLineAndPageSteps) {
    OpenTiff(Image(), 2000, 1500);
    Image().SetZoom(6);
    view.CenterOn({1000, 750});
    QScrollBar* bar = view.horizontalScrollBar();
    EXPECT_EQ(bar->pageStep(), kClientWidth);
    EXPECT_EQ(bar->maximum(), LastScrollPos(8000, kClientWidth));
    const int x0 = view.ScrollX();
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(view.ScrollX(), x0 + 8);
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(view.ScrollX(), x0 + 8 - 40);
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(view.ScrollX(), LastScrollPos(8000, kClientWidth));
    view.verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(view.ScrollY(), 0);
}

TEST_F(RasterView, HeldKeyGivesOneKeyDownAndKeysNeverScroll) {
    OpenTiff(Image(), 2000, 1500);
    view.CenterOn({1000, 750});
    const int x0 = view.ScrollX(), y0 = view.ScrollY();
    std::vector<int> downs, ups;
    view.OnKeyDown = [&](TRasterView&, int& key, Qt::KeyboardModifiers) {
        downs.push_back(key);
        key = 0;
    };
    view.OnKeyUp = [&](TRasterView&, int& key, Qt::KeyboardModifiers) { ups.push_back(key); };
    auto send = [&](QEvent::Type type, int key, bool autoRepeat) {
        QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
        QCoreApplication::sendEvent(&view, &event);
    };
    // Held: X11 sends auto-repeat release and press pairs until the real release.
    send(QEvent::KeyPress, Qt::Key_Right, false);
    for (int i = 0; i < 5; ++i) {
        send(QEvent::KeyRelease, Qt::Key_Right, true);
        send(QEvent::KeyPress, Qt::Key_Right, true);
    }
    send(QEvent::KeyRelease, Qt::Key_Right, false);
    EXPECT_EQ(downs, std::vector<int>{Qt::Key_Right});
    EXPECT_EQ(ups, std::vector<int>{Qt::Key_Right});
    // A second key pressed while one is held is not reported.
    send(QEvent::KeyPress, Qt::Key_Down, false);
    send(QEvent::KeyPress, Qt::Key_Left, false);
    send(QEvent::KeyRelease, Qt::Key_Left, false);
    send(QEvent::KeyRelease, Qt::Key_Down, false);
    EXPECT_EQ(downs, (std::vector<int>{Qt::Key_Right, Qt::Key_Down}));
    EXPECT_EQ(ups, (std::vector<int>{Qt::Key_Right, Qt::Key_Left, Qt::Key_Down}));
    // Without handlers keys do not scroll either.
    view.OnKeyDown = nullptr;
    for (int key : {Qt::Key_Down, Qt::Key_Right, Qt::Key_PageDown, Qt::Key_End}) QTest::keyClick(&view, Qt::Key(key));
    EXPECT_EQ(view.ScrollX(), x0);
    EXPECT_EQ(view.ScrollY(), y0);
}

// The guard against a held key holds only while the view keeps the focus
// and its image: a press whose key-up went elsewhere (the focus moved on
// meanwhile, the view was shown the next image or disabled) costs the
// operator no fresh press. Keys go to the focused widget, released as a
// keyboard releases them: to the widget that has the focus at the release.
TEST_F(RasterView, AKeyReleasedElsewhereCostsNoFreshPress) {
    OpenTiff(Image(), 300, 200);
    QLineEdit elsewhere;
    elsewhere.setObjectName("elsewhere");
    elsewhere.show();
    std::vector<int> downs;
    view.OnKeyDown = [&](TRasterView&, int& key, Qt::KeyboardModifiers) {
        downs.push_back(key);
        key = 0;
    };
    const auto focusOn = [](QWidget& w) {
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.setFocus();
        ASSERT_EQ(QApplication::focusWidget(), &w);
    };
    const auto keyToFocus = [](QEvent::Type type, int key) {
        QKeyEvent event(type, key, Qt::NoModifier);
        QCoreApplication::sendEvent(QApplication::focusWidget(), &event);
    };
    struct TCase {
        const char* Meanwhile;
        std::function<void()> Act;
        size_t Downs;  // key-downs the view reports for the two presses
    };
    const TCase cases[] = {
        {"nothing: the key is still held", [] {}, 1},
        {"the focus moves on and comes back",
         [&] {
             focusOn(elsewhere);
             keyToFocus(QEvent::KeyRelease, Qt::Key_Escape);
             focusOn(view);
         },
         2},
        {"the view is shown its next image", [&] { OpenTiff(Image(), 300, 200); }, 2},
        {"the view is shown another raster",
         [&] {
             TRaster other;
             view.SetRaster(&other);
             view.SetRaster(nullptr);
         },
         2},
        {"the view is disabled and enabled",
         [&] {
             view.setEnabled(false);
             view.setEnabled(true);
             focusOn(view);
         },
         2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Meanwhile);
        focusOn(view);
        downs.clear();
        keyToFocus(QEvent::KeyPress, Qt::Key_Escape);
        c.Act();
        keyToFocus(QEvent::KeyPress, Qt::Key_Return);
        keyToFocus(QEvent::KeyRelease, Qt::Key_Return);
        EXPECT_EQ(downs.size(), c.Downs);
        if (c.Downs == 1) keyToFocus(QEvent::KeyRelease, Qt::Key_Escape);
    }
}

TEST_F(RasterView, HandDragScrollsAndReportsTheRelease) {
    OpenTiff(Image(), 2000, 1500);
    view.CenterOn({1000, 750});
    const int x0 = view.ScrollX(), y0 = view.ScrollY();
    std::vector<QPoint> downs, ups;
    view.OnMouseDown = [&](TRasterView&, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
        downs.push_back({x, y});
    };
    view.OnMouseUp = [&](TRasterView&, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) { ups.push_back({x, y}); };
    HandDrag(view.viewport(), {200, 150}, {170, 110});
    EXPECT_EQ(view.ScrollX(), x0 + 30);
    EXPECT_EQ(view.ScrollY(), y0 + 40);
    EXPECT_EQ(downs, std::vector<QPoint>{QPoint(200, 150)});
    EXPECT_EQ(ups, std::vector<QPoint>{QPoint(170, 110)});
    // Without the hand the release is not reported.
    view.SetHandMove(false);
    HandDrag(view.viewport(), {200, 150}, {210, 150});
    EXPECT_EQ(downs.size(), 2u);
    EXPECT_EQ(ups.size(), 1u);
}

TEST_F(RasterView, WithoutScrollBarsThePositionIsClampedAndNothingScrollsIt) {
    view.SetScrollBars(TScrollStyle::ssNone);
    Flush();
    const int cw = view.ClientWidth(), ch = view.ClientHeight();
    ASSERT_GT(cw, kClientWidth);
    OpenTiff(Image(), 2000, 1500);
    view.CenterOn({1990, 1490});
    EXPECT_EQ(view.ScrollX(), LastScrollPos(2000, cw));
    EXPECT_EQ(view.ScrollY(), LastScrollPos(1500, ch));
    view.CenterOn({-300, -300});
    EXPECT_EQ(view.ScrollX(), 0);
    EXPECT_EQ(view.ScrollY(), 0);
    view.CenterOn({1000, 750});
    const int x0 = view.ScrollX(), y0 = view.ScrollY();
    Wheel(view, {100, 10}, -120);
    Wheel(view, {100, ch - 10}, -120);
    HandDrag(view.viewport(), {100, 100}, {50, 50});
    view.SetScrollX(0);
    view.SetScrollY(0);
    EXPECT_EQ(view.ScrollX(), x0);
    EXPECT_EQ(view.ScrollY(), y0);
}

// After a raster change the ranges come from the zoomed size.
TEST_F(RasterView, RangesAfterARasterChangeFollowTheZoomedSize) {
    TRaster batch;
    OpenTiff(batch, 3000, 2000);
    batch.SetZoom(2);  // 1/4: 750 x 500
    view.SetRaster(&batch);
    EXPECT_EQ(view.ZoomedWidth(), 750);
    EXPECT_EQ(view.ZoomedHeight(), 500);
    EXPECT_EQ(view.horizontalScrollBar()->maximum(), LastScrollPos(750, kClientWidth));
    view.SetScrollY(100000);
    EXPECT_EQ(view.ScrollY(), LastScrollPos(500, kClientHeight));
    view.SetRaster(nullptr);
}

// A raster the view only shows is unhooked when the view stops showing it
// and when the view goes: its events then reach nobody.
TEST_F(RasterView, ForeignRasterIsUnhookedWhenReplacedAndWhenTheViewGoes) {
    TRaster batch;
    OpenTiff(batch, 500, 400);
    view.SetRaster(&batch);
    EXPECT_FALSE(view.OwnsRaster());
    batch.SetZoom(6);
    EXPECT_EQ(view.LineStep(), 8) << "the view listens";
    view.SetRaster(nullptr);
    EXPECT_TRUE(view.OwnsRaster());
    EXPECT_FALSE(batch.OnZoomChange || batch.OnRasterOpen || batch.OnRasterClose || batch.OnRasterNew);
    batch.SetZoom(4);
    EXPECT_EQ(view.LineStep(), 8) << "no longer";

    auto other = std::make_unique<TRasterView>();
    other->SetRaster(&batch);
    EXPECT_TRUE(batch.OnZoomChange);
    other.reset();
    EXPECT_FALSE(batch.OnZoomChange || batch.OnRasterOpen || batch.OnRasterClose || batch.OnRasterNew);
    // The raster lives on; opening and closing call into no dead view.
    OpenTiff(batch, 300, 200);
    batch.Close();
}

TEST_F(RasterView, GroundPointsAreNumberedGreenCrossesOnTheirPixelsAtEveryZoom) {
    TRaster& raster = Image();
    raster.SetReadOnly(false);
    raster.SetFullInMemory(true);
    raster.NewImage(2400, 1800, 24, 300);  // black
    const TPointsArray pixels = {{300.25, 200.75}, {1900.5, 350.25}, {1000.75, 1500.5}};
    SetGroundPointsAt(raster, 2400, 1800, pixels, {500000.0, 6000000.0, 0.5, 0.1, -0.08, 0.6});
    // Where the raster puts them (to within rounding of the mapping).
    TPointsArray points;
    ASSERT_TRUE(raster.GetGroundPointsInPixels(points));
    const QRgb green = qRgb(0, 255, 0);
    const QFont font = TRasterView::GroundPointFont();
    const int ascent = QFontMetrics(font).ascent();

    for (int zi = 0; zi <= 8; ++zi) {
        raster.SetZoom(uint8_t(zi));
        for (size_t i = 0; i < pixels.size(); ++i) {
            SCOPED_TRACE(std::to_string(zi) + " point " + std::to_string(i + 1));
            const TFloatPoint& p = points[i];
            view.CenterOn({int32_t(p.X), int32_t(p.Y)});
            // The image's corner: centred where it fits, else scrolled.
            const double z = ZoomTable[size_t(zi)];
            const int64_t ox = 2400 * z < kClientWidth ? int64_t(std::nearbyint((kClientWidth - 2400 * z) / 2))
                                                       : -view.ScrollX();
            const int64_t oy = 1800 * z < kClientHeight ? int64_t(std::nearbyint((kClientHeight - 1800 * z) / 2))
                                                        : -view.ScrollY();
            // Pixel centres at whole numbers: the point lies half a pixel in.
            const int cx = int(ox + Zoomed(p.X + 0.5, zi)), cy = int(oy + Zoomed(p.Y + 0.5, zi));
            const QImage screen = Screen();
            for (int d = -5; d <= 5; ++d) {
                EXPECT_EQ(screen.pixel(cx + d, cy), green) << d;
                EXPECT_EQ(screen.pixel(cx, cy + d), green) << d;
            }
            EXPECT_NE(screen.pixel(cx - 6, cy), green);
            EXPECT_NE(screen.pixel(cx, cy - 6), green);
            EXPECT_NE(screen.pixel(cx + 1, cy + 1), green);
            // The label, as the same font writes the point's number in green.
            QImage label(30, 20, QImage::Format_RGB32);
            label.fill(Qt::black);
            QPainter painter(&label);
            painter.setFont(font);
            painter.setPen(green);
            painter.drawText(QPoint(0, ascent), QString::number(i + 1));
            painter.end();
            EXPECT_EQ(DifferingPixels(screen.copy(cx + 5, cy + 5, 30, 20), label), 0);
        }
    }
}

// The first picture of a zoom whose tiles are all missing is made over
// several paints when one paint's time is up: what a paint could not make
// shows black, the window gets its events in between, and the paints that
// follow by themselves complete the same picture one paint makes without a
// limit.
TEST_F(RasterView, FirstPictureFillsInOverSeveralPaints) {
    const std::string f = dir.File("plain.tif");
    WritePyramidTiff(f, 2400, 1800, 64, {}, Photo);  // no subfiles: tiles from the blocks
    Image().SetZoom(0);
    Image().LoadFromFile(f);
    const QRect image = view.ImageRect();
    view.SetTileTimeBudget(std::chrono::milliseconds(0));  // a row of tiles a paint
    const QImage first = Repainted(*view.viewport());
    EXPECT_FALSE(view.PictureComplete());
    EXPECT_NE(first.pixel(image.left() + 5, image.top() + 1), qRgb(0, 0, 0)) << "the first row of tiles is drawn";
    EXPECT_EQ(first.pixel(image.left() + 5, image.bottom() - 1), qRgb(0, 0, 0)) << "the last row is not yet";
    int paints = 0;
    view.OnPaintOverlay = [&paints](TRasterView&, QPainter&) { ++paints; };
    for (int i = 0; i < 100 && !view.PictureComplete(); ++i) Flush();
    EXPECT_TRUE(view.PictureComplete());
    EXPECT_GT(paints, 5);
    const QImage filled = Screen();
    view.SetTileTimeBudget(std::chrono::milliseconds::max());
    Image().SetCached(true);  // every tile made again in one paint
    EXPECT_EQ(DifferingPixels(filled, Repainted(*view.viewport())), 0);
}

// An image held whole (a JPEG opened at 1:1) fills in the same way at the
// first visit of a zoom: its reduced tiles are made a row of cells a paint,
// only where the client shows the image, and the paints that follow
// complete the picture one paint makes without a limit. A visited zoom is
// drawn again at once. (One paint that made the whole reduced picture would
// hold the window for up to 0.65 s.)
TEST_F(RasterView, PicturesOfAnImageHeldWholeFillInOverSeveralPaints) {
    const std::string f = SheetJpeg();
    view.SetTileTimeBudget(std::chrono::milliseconds(0));  // a row of cells a paint
    const auto fillIn = [this](int minPaints) {
        int paints = 0;
        view.OnPaintOverlay = [&paints](TRasterView&, QPainter&) { ++paints; };
        const QImage first = Repainted(*view.viewport());
        EXPECT_FALSE(view.PictureComplete());
        EXPECT_EQ(first.pixel(view.ImageRect().center().x(), std::min(view.ImageRect().bottom(), kClientHeight - 1) - 1),
                  qRgb(0, 0, 0))
            << "the lowest cells are not drawn yet";
        for (int i = 0; i < 100 && !view.PictureComplete(); ++i) Flush();
        view.OnPaintOverlay = nullptr;
        EXPECT_TRUE(view.PictureComplete());
        EXPECT_GE(paints, minPaints);
        return Screen();
    };

    Image().LoadFromFile(f);
    ASSERT_TRUE(Image().IsFullInMemory());
    Image().SetZoom(0);
    const QImage sixteenth = fillIn(5);  // six rows of cells, all shown

    Image().SetZoom(2);  // 1000 x 750: a part of the cells shows
    const QImage quarter = fillIn(2);
    EXPECT_GT(Image().ReducedImages().TilesHeld(), 8u * 6u);
    EXPECT_LT(Image().ReducedImages().TilesHeld(), 8u * 6u * 2u) << "only the cells shown are made";

    Image().SetZoom(0);  // visited: drawn at once from its tiles
    Repainted(*view.viewport());
    EXPECT_TRUE(view.PictureComplete());

    view.SetTileTimeBudget(std::chrono::milliseconds::max());
    Image().SetCached(true);  // every tile made again in one paint
    EXPECT_EQ(DifferingPixels(sixteenth, Repainted(*view.viewport())), 0);
    Image().SetZoom(2);
    EXPECT_EQ(DifferingPixels(quarter, Repainted(*view.viewport())), 0);
}

// A JPEG opened at 1/16 has its picture made while its rows are decoded:
// the first paint after the open draws it whole, with a budget that would
// make one row of cells a paint, and it is to the pixel the picture the
// view's own paints make from the image (the file opened at 1:1, then
// zoomed). The sheet is no whole number of cells or squares.
TEST_F(RasterView, JpegOpenedAtOneSixteenthIsWholeAtTheFirstPaint) {
    const std::string f = dir.File("odd.jpg");
    jpegtest::TJpegSpec spec;
    spec.Width = 4007;
    spec.Height = 2999;
    jpegtest::WriteJpeg(f, spec);
    view.SetTileTimeBudget(std::chrono::milliseconds(0));
    int paints = 0;
    view.OnPaintOverlay = [&paints](TRasterView&, QPainter&) { ++paints; };
    const auto paintsUpToTheWholePicture = [&] {
        paints = 0;
        for (int i = 0; i < 100 && (paints == 0 || !view.PictureComplete()); ++i) Flush();
        EXPECT_TRUE(view.PictureComplete());
        return paints;
    };
    Image().LoadFromFile(f);
    Image().SetZoom(0);
    view.ResetView();
    EXPECT_GT(paintsUpToTheWholePicture(), 1);
    const QImage madeByThePaints = Screen();
    Image().Close();
    Flush();

    Image().LoadFromFile(f);
    view.ResetView();
    EXPECT_EQ(paintsUpToTheWholePicture(), 1);
    EXPECT_EQ(DifferingPixels(Screen(), madeByThePaints), 0);
    view.OnPaintOverlay = nullptr;
}

// A paint that left cells undrawn is followed by paints of what it left,
// not of the whole client; the picture is whole at the end, also when the
// view scrolls before they come (what is left moves with the pixels).
TEST_F(RasterView, FollowingPaintsDrawWhatWasLeftAlsoAfterAScroll) {
    const std::string f = SheetJpeg();
    struct TPaintRegions : QObject {
        std::vector<QRegion> Regions;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) Regions.push_back(static_cast<QPaintEvent*>(event)->region());
            return false;
        }
    } paints;
    view.SetTileTimeBudget(std::chrono::milliseconds(0));  // a row of cells a paint
    Image().LoadFromFile(f);
    Image().SetZoom(2);  // 1000 x 750, larger than the client: the zoom's first visit
    view.viewport()->repaint();
    ASSERT_FALSE(view.PictureComplete());
    view.viewport()->installEventFilter(&paints);
    Wheel(view, QPoint(100, 100), -40);  // 20 pixels down, before the next paint
    for (int i = 0; i < 100 && !view.PictureComplete(); ++i) Flush();
    view.viewport()->removeEventFilter(&paints);
    ASSERT_TRUE(view.PictureComplete());
    ASSERT_FALSE(paints.Regions.empty());
    for (const QRegion& region : paints.Regions)
        EXPECT_GT(region.boundingRect().top(), 0) << "the top row of cells, drawn, is not painted again";
    const QImage filled = Screen();
    view.SetTileTimeBudget(std::chrono::milliseconds::max());
    Image().SetCached(true);  // every tile made again in one paint
    EXPECT_EQ(DifferingPixels(filled, Repainted(*view.viewport())), 0);
}

// What a paint left undrawn and a scroll or a smaller client takes out of
// view is nobody's to draw: the picture still completes (a part no paint
// covers kept PictureComplete false until the operator scrolled back, and
// a loop waiting for the picture never ended). Brought back into view, the
// part is drawn: the screen then shows what a full repaint shows.
TEST_F(RasterView, UndrawnPartsTakenOutOfViewLeaveThePictureComplete) {
    const std::string f = SheetJpeg();
    QScrollBar* bar = view.verticalScrollBar();
    const std::vector<std::tuple<const char*, std::function<void()>, std::function<void()>>> ways = {
        {"page up", [&] { bar->triggerAction(QAbstractSlider::SliderPageStepSub); },
         [&] { bar->triggerAction(QAbstractSlider::SliderPageStepAdd); }},
        {"smaller client", [&] { ShowWithClient(view, kClientWidth / 2, kClientHeight / 2); },
         [&] { ShowWithClient(view, kClientWidth, kClientHeight); }},
    };
    Image().SetZoom(2);  // 1000 x 750, larger than the client
    Image().LoadFromFile(f);
    for (const auto& [name, away, back] : ways) {
        SCOPED_TRACE(name);
        view.SetTileTimeBudget(std::chrono::milliseconds(0));  // a row of cells a paint
        Image().SetCached(true);                                // no tile made yet
        view.CenterOn({2000, 1500});
        view.viewport()->repaint();
        ASSERT_FALSE(view.PictureComplete());
        away();  // before the paints that follow
        for (int i = 0; i < 100 && !view.PictureComplete(); ++i) Flush();
        EXPECT_TRUE(view.PictureComplete());
        back();
        for (int i = 0; i < 100 && !view.PictureComplete(); ++i) Flush();
        EXPECT_TRUE(view.PictureComplete());
        const QImage filled = Screen();
        view.SetTileTimeBudget(std::chrono::milliseconds::max());
        Image().SetCached(true);  // every tile made again in one paint
        EXPECT_EQ(DifferingPixels(filled, Repainted(*view.viewport())), 0);
    }
}

// Enlarged, a cross stands on its point inside the pixel's square (on the
// square's middle for a point on the pixel's centre), not on the square's
// corner. The squares are found on the screen, around white 3 x 3 blocks
// whose middle pixels hold the points.
TEST_F(RasterView, CrossesAreCentredOnTheirGroundPoints) {
    TRaster& raster = Image();
    raster.SetReadOnly(false);
    raster.SetFullInMemory(true);
    raster.NewImage(1200, 900, 24, 300);  // black, larger than the client
    // Plate convention: pixel (c, r) covers [c, c + 1) x [r, r + 1).
    const TPointsArray points = {{400.5, 300.5}, {800.25, 600.75}};
    for (const TFloatPoint& p : points)
        for (int32_t y = int32_t(p.Y) - 1; y <= int32_t(p.Y) + 1; ++y)
            for (int32_t x = int32_t(p.X) - 1; x <= int32_t(p.X) + 1; ++x) raster.SetPixel(x, y, 0xFFFFFF);
    SetGroundPointsAt(raster, 1200, 900, points, {500000.0, 6000000.0, 0.5, 0.1, -0.08, 0.6});
    const QRgb green = qRgb(0, 255, 0), white = qRgb(255, 255, 255);
    for (int zi : {4, 6, 8}) {  // 100 %, 400 %, 1600 %
        raster.SetZoom(uint8_t(zi));
        const int z = int(ZoomTable[size_t(zi)]);
        for (const TFloatPoint& p : points) {
            SCOPED_TRACE(std::to_string(100 * z) + " % at " + std::to_string(p.X) + "," + std::to_string(p.Y));
            view.CenterOn({int32_t(p.X), int32_t(p.Y)});
            const QImage screen = Screen();
            // The white block's top-left corner on the screen.
            QPoint corner(INT_MAX, INT_MAX);
            for (int v = 0; v < screen.height(); ++v)
                for (int u = 0; u < screen.width(); ++u)
                    if (screen.pixel(u, v) == white)
                        corner = QPoint(std::min(corner.x(), u), std::min(corner.y(), v));
            ASSERT_NE(corner.x(), INT_MAX);
            // Where the point lies on the screen (the block's middle pixel
            // starts one pixel's square in), and the cross's centre: the
            // green pixel with five green pixels each side.
            const double tx = corner.x() + z + (p.X - std::floor(p.X)) * z;
            const double ty = corner.y() + z + (p.Y - std::floor(p.Y)) * z;
            const auto arms = [&](int u, int v) {
                for (int d = -5; d <= 5; ++d)
                    if (screen.pixel(u + d, v) != green || screen.pixel(u, v + d) != green) return false;
                return true;
            };
            int cx = -1, cy = -1;
            for (int v = int(ty) - 2 * z; v <= int(ty) + 2 * z && cx < 0; ++v)
                for (int u = int(tx) - 2 * z; u <= int(tx) + 2 * z && cx < 0; ++u)
                    if (arms(u, v)) cx = u, cy = v;
            ASSERT_GE(cx, 0) << "no cross near the point";
            // The cross's pixel lies on the point, within the half painter
            // pixel that separates a square's two middle pixels.
            EXPECT_LE(std::abs(cx + 0.5 - tx), 1.0);
            EXPECT_LE(std::abs(cy + 0.5 - ty), 1.0);
        }
    }
}

// Scrolling moves what the screen shows and repaints only what it uncovers;
// the result must be the picture a full repaint gives, at every zoom and for
// every way of scrolling.
TEST_F(RasterView, ScrolledContentsMatchAFullRepaintAtEveryZoom) {
    ShowWithClient(view, 160, 120);
    OpenTiff(Image(), 3000, 2000);
    QWidget* client = view.viewport();
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"line right", [&] { view.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd); }},
        {"line down", [&] { view.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd); }},
        {"page left", [&] { view.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub); }},
        {"line up", [&] { view.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub); }},
        {"hand drag", [&] { HandDrag(client, {80, 60}, {87, 53}); }},
        {"wheel", [&] { Wheel(view, {80, 10}, 120); }},
        {"wheel sideways", [&] { Wheel(view, {80, 110}, -120); }},
    };
    for (int zi = 0; zi <= 8; ++zi) {
        Image().SetZoom(uint8_t(zi));
        view.CenterOn({1500, 1000});
        Screen();
        for (const auto& [name, scroll] : ways) {
            SCOPED_TRACE(std::to_string(zi) + " " + name);
            const int x0 = view.ScrollX(), y0 = view.ScrollY();
            scroll();
            EXPECT_TRUE(view.ScrollX() != x0 || view.ScrollY() != y0);
            EXPECT_EQ(DifferingPixels(Screen(), Repainted(*client)), 0);
        }
    }
}

// A raster that closes takes its picture with it: the screen shows the empty
// client, not the image of a file no longer open (the preview closes its
// raster before it opens the next file, and a file that fails to open left
// the last one's picture on the screen).
TEST_F(RasterView, ClosingTheRasterClearsItsPicture) {
    OpenTiff(Image(), 1200, 900, true);
    const QImage before = Screen();
    ASSERT_NE(before.pixel(200, 150), QColor(Qt::black).rgb()) << "the image is shown";
    Image().Close();
    const QImage after = Screen();
    EXPECT_EQ(after, Repainted(*view.viewport())) << "what the screen shows is what a repaint draws";
    EXPECT_EQ(after.pixel(200, 150), QColor(Qt::black).rgb());
}
