// Tool bar buttons painted by the flat style, at rest, under the mouse and
// down; a separator with Tag 1 shows its line; control-bar bands.
#include "tests/theming/EveryControlForm.h"
#include "tests/theming/ThemingTestSupport.h"
#include "theming/ColorFunctions.h"
#include "theming/ToolBarPainter.h"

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
