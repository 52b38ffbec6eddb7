// Tool bar buttons painted by the flat style, at rest, under the mouse and
// down, with the images of their state and a disabled caption on its box;
// a separator with Tag 1 shows its line; control-bar bands with their grip
// on a real main window.
#include "tests/theming/EveryControlForm.h"
#include "tests/theming/ThemingTestSupport.h"
#include "theming/ColorFunctions.h"
#include "theming/ToolBarPainter.h"

#include <QFontMetrics>
#include <cmath>

namespace {

constexpr TColor kBand = 0xDBD8D1;            // LightenColor(bar colour, 16)
constexpr TColor kSelect = 0xB1B9CF;          // LightenColor(highlight, 68)
constexpr TColor kCheckedArea = 0xCED3E1;     // LightenColor(highlight, 80)
constexpr TColor kCheckedSelected = 0x8492B4; // LightenColor(highlight, 50)

class ToolBarPaint : public ThemingTest {
protected:
    void SetUp() override {
        ThemingTest::SetUp();
        form = std::make_unique<TEveryControlForm>();
        theme = std::make_unique<TFlatTheme>(form.get());
        theme->SetActive(true);
        form->move(500, 500);  // away from the mouse
        form->show();
        QCoreApplication::processEvents();
        for (QAction* a : {form->openAction, form->downAction}) ButtonOf(a)->setAttribute(Qt::WA_UnderMouse, false);
    }
    QWidget* ButtonOf(QAction* action) const { return form->toolBar->widgetForAction(action); }
    // Fill at the button's left inside its frame, and the frame.
    void Expect(QWidget* button, TColor fill, TColor frame, const char* what) {
        const QImage image = Render(button);
        const int middle = image.height() / 2;
        EXPECT_COLOR(PixelAt(image, 2, middle), fill) << what;
        EXPECT_COLOR(PixelAt(image, 0, middle), frame) << what;
    }

    std::unique_ptr<TEveryControlForm> form;
    std::unique_ptr<TFlatTheme> theme;
};

TEST_F(ToolBarPaint, ButtonAtRestHotAndDown) {
    QWidget* open = ButtonOf(form->openAction);
    Expect(open, kBand, kBand, "at rest");
    open->setAttribute(Qt::WA_UnderMouse, true);
    Expect(open, kSelect, kHighlight, "hot");
    open->setAttribute(Qt::WA_UnderMouse, false);
    QWidget* down = ButtonOf(form->downAction);
    Expect(down, kCheckedArea, kHighlight, "down");
    down->setAttribute(Qt::WA_UnderMouse, true);
    Expect(down, kCheckedSelected, kHighlight, "down and hot");
}

TEST_F(ToolBarPaint, GlyphIsDimmedAtRestAndRaisedWhenHot) {
    QWidget* open = ButtonOf(form->openAction);
    const QImage rest = Render(open);
    open->setAttribute(Qt::WA_UnderMouse, true);
    const QImage hot = Render(open);
    // The glyph's darkest pixel: lighter at rest (DimLevel 30).
    const auto darkest = [](const QImage& image) {
        int value = 255;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) value = std::min(value, QColor(image.pixel(x, y)).value());
        return value;
    };
    EXPECT_GT(darkest(rest), darkest(hot));
}

TEST_F(ToolBarPaint, SeparatorWithTagShowsItsLine) {
    QWidget* separator = ButtonOf(form->separator);
    QImage image = Render(separator);
    const int x = image.width() / 2, y = image.height() / 2;
    EXPECT_COLOR(PixelAt(image, x, y), DarkenColor(kBtnFace, 30));
    form->separator->setProperty("Tag", 0);
    image = Render(separator);
    EXPECT_COLOR(PixelAt(image, x, y), kBand);
}

// The glyph of the button for the form's tool bar action, 16 x 16 at the
// middle of its top: its middle pixel (moved up and left by one when hot).
TColor GlyphMiddle(const QImage& image, bool hot) {
    const int left = int(std::nearbyint((image.width() - 16) / 2.0)), top = 3;
    return PixelAt(image, left + 8 - hot, top + 8 - hot);
}

// The buttons show the images of their state: an icon's hot image under
// the mouse, its disabled image (its own, or the one Qt derives for it)
// greyed when disabled, the normal one lightened at rest.
TEST_F(ToolBarPaint, ButtonsShowTheImageOfTheirState) {
    auto* own = static_cast<QToolButton*>(ButtonOf(form->stateAction));
    own->setAttribute(Qt::WA_UnderMouse, false);
    EXPECT_COLOR(GlyphMiddle(Render(own), false), LightenColor(0x0000A0, 30));
    own->setAttribute(Qt::WA_UnderMouse, true);
    EXPECT_COLOR(GlyphMiddle(Render(own), true), 0x00A000);
    own->setAttribute(Qt::WA_UnderMouse, false);
    form->stateAction->setEnabled(false);
    EXPECT_COLOR(GlyphMiddle(Render(own), false), LightenColor(GrayColor(0xA00000, 10), 40));

    const QImage derived = form->disabledToolAction->icon().pixmap(16, QIcon::Disabled).toImage();
    const TColor expected = LightenColor(GrayColor(FromQColor(derived.pixelColor(8, 8)), 10), 40);
    EXPECT_COLOR(GlyphMiddle(Render(ButtonOf(form->disabledToolAction)), false), expected);
}

// A disabled button's caption stands on a box of the brush colour, which
// covers what lies under the caption's rectangle (here the foot of a tall
// glyph); enabled, the caption is drawn over the glyph.
TEST_F(ToolBarPaint, ADisabledCaptionStandsOnItsBox) {
    QPixmap tall(24, 24);
    tall.fill(QColor(0, 0, 160));
    auto* action = new QAction(QIcon(tall), "I", form.get());
    auto* button = new QToolButton;
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize({24, 24});
    const int th = QFontMetrics(theme->Font()).height();
    button->setFixedSize(40, th + 20);
    form->captionBar->addWidget(button);
    QCoreApplication::processEvents();
    const int boxTop = button->height() - th - 3;  // the caption's rectangle, centred on "W"
    // The glyph: columns 8 to 31, rows 3 to 26; the caption at the middle.
    EXPECT_COLOR(PixelAt(Render(button), 9, boxTop + 1), LightenColor(0x0000A0, 30));
    action->setEnabled(false);
    const QImage image = Render(button);
    EXPECT_COLOR(PixelAt(image, 9, boxTop + 1), kBand);
    EXPECT_NE(Hex(PixelAt(image, 9, boxTop - 1)), Hex(kBand));
}

// A band of the main window's tool bar area: the flat fill, and the grip
// across its handle, on the even rows from top + 5 to bottom - 5 (for a
// vertical band, columns across its top), darkening away from the top;
// no grip of Qt's own.
TEST_F(ToolBarPaint, BandsHaveTheirGrip) {
    form->addToolBar(Qt::LeftToolBarArea, form->captionBar);
    QCoreApplication::processEvents();
    const TColor band = LightenColor(kBtnFace, 6);
    for (QToolBar* bar : {form->toolBar, form->captionBar}) {
        const bool vertical = bar->orientation() == Qt::Vertical;
        const QImage image = Render(bar);
        const auto at = [&](int across, int along) {
            return vertical ? PixelAt(image, along, across) : PixelAt(image, across, along);
        };
        const int length = vertical ? image.width() : image.height();
        int v = 30;
        for (int along = 0; along < length; ++along) {
            const bool grip = along >= 5 && along <= length - 5 && along % 2 == 0;
            for (int across = 0; across < 3; ++across) EXPECT_COLOR(at(across, along), band) << along;
            for (int across = 3; across < 6; ++across)
                EXPECT_COLOR(at(across, along), grip ? DarkenColor(kBtnFace, v) : band) << vertical << " " << along;
            for (int across = 6; across < 8; ++across) EXPECT_COLOR(at(across, along), band) << along;
            if (grip) v += 7;
        }
    }
}

// A band 20 pixels high: grip lines on the even rows from top + 5 to
// bottom - 5, darkening downward.
TEST_F(ToolBarPaint, ControlBarBandAndGrip) {
    QImage image(60, 20, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        TWinCanvas canvas(painter);
        ControlBarPaint(*theme, canvas, kBtnFace, {0, 0, 60, 20});
    }
    EXPECT_COLOR(PixelAt(image, 30, 10), LightenColor(kBtnFace, 6));
    EXPECT_COLOR(PixelAt(image, 3, 5), LightenColor(kBtnFace, 6));  // odd row
    EXPECT_COLOR(PixelAt(image, 3, 6), DarkenColor(kBtnFace, 30));
    EXPECT_COLOR(PixelAt(image, 5, 8), DarkenColor(kBtnFace, 37));
    EXPECT_COLOR(PixelAt(image, 6, 8), LightenColor(kBtnFace, 6));  // three pixels long
    EXPECT_COLOR(PixelAt(image, 3, 14), DarkenColor(kBtnFace, 58));
    EXPECT_COLOR(PixelAt(image, 3, 16), LightenColor(kBtnFace, 6));
}

}  // namespace
