// Menu items measured and painted: the icon column, the selection box, the
// tick, the separator and a greyed glyph; and a themed pop-up menu as it
// shows. A form without a menu bar measures no item as a menu-bar item.
#include "tests/theming/EveryControlForm.h"
#include "tests/theming/ThemingTestSupport.h"
#include "theming/MenuPainter.h"

#include <QFontMetrics>
#include <QMainWindow>
#include <cmath>

namespace {

constexpr TColor kMenuBack = 0xF9F8F7;    // LightenColor(btn face, 86)
constexpr TColor kIconBack = 0xDBD8D1;    // LightenColor(btn face, 16)
constexpr TColor kSelect = 0xB1B9CF;      // LightenColor(highlight, 68)
constexpr TColor kCheckedArea = 0xCED3E1; // LightenColor(highlight, 80)
constexpr TColor kSeparator = 0xA0A0A0;   // LightenColor(shadow, 25)

QImage SolidGlyph(QColor color) {
    QImage glyph(16, 16, QImage::Format_ARGB32_Premultiplied);
    glyph.fill(color);
    return glyph;
}

class MenuPaint : public ThemingTest {
protected:
    void SetUp() override {
        ThemingTest::SetUp();
        theme = std::make_unique<TFlatTheme>(&owner);
        theme->SetActive(true);
    }
    // The item painted into a 200 x 22 image.
    QImage Paint(const TMenuItemInfo& item, bool selected, int height = 22) {
        QImage image(200, height + 1, QImage::Format_RGB32);
        image.fill(Qt::magenta);
        QPainter painter(&image);
        TWinCanvas canvas(painter);
        DrawMenuItem(*theme, canvas, item, {0, 0, 200, height}, selected);
        return image;
    }

    QWidget owner;
    std::unique_ptr<TFlatTheme> theme;
};

TEST_F(MenuPaint, ItemWithGlyphAndShortCut) {
    TMenuItemInfo item;
    item.Caption = "Копировать";
    item.ShortCut = "Ctrl+C";
    item.Glyph = SolidGlyph(QColor(0, 128, 0));
    QImage image = Paint(item, false);
    EXPECT_COLOR(PixelAt(image, 1, 1), kIconBack);
    EXPECT_COLOR(PixelAt(image, 150, 1), kMenuBack);
    // The glyph at rest, lightened by DimLevel 30 (76.5 rounds to 76), at
    // the middle of the icon column less one, three pixels down.
    EXPECT_COLOR(PixelAt(image, 3, 3), 0x4CA64C);
    EXPECT_COLOR(PixelAt(image, 2, 3), kIconBack);
    // Selected: a box in the selection colour, the glyph raised by one
    // with its shadow beneath.
    image = Paint(item, true);
    EXPECT_COLOR(PixelAt(image, 199, 11), kHighlight);
    EXPECT_COLOR(PixelAt(image, 100, 1), kHighlight);
    EXPECT_COLOR(PixelAt(image, 197, 3), kSelect);
    EXPECT_COLOR(PixelAt(image, 2, 2), 0x008000);  // hot glyph, not lightened
    EXPECT_COLOR(PixelAt(image, 18, 19), 0x7F899D);  // shadow DarkenColor(select, 50)
}

TEST_F(MenuPaint, CheckedItemWithoutGlyphHasATickBox) {
    TMenuItemInfo item;
    item.Caption = "Инфо";
    item.Checked = true;
    const QImage image = Paint(item, false);
    // A 10 x 10 box centred in the 24 x 23 icon column: (7, 6)-(17, 16).
    EXPECT_COLOR(PixelAt(image, 7, 11), kHighlight);
    EXPECT_COLOR(PixelAt(image, 16, 6), kHighlight);
    EXPECT_COLOR(PixelAt(image, 9, 8), kCheckedArea);
    EXPECT_COLOR(PixelAt(image, 8, 11), 0x000000);  // the tick
    item.Checked = false;
    EXPECT_COLOR(PixelAt(Paint(item, false), 7, 11), kIconBack);
}

TEST_F(MenuPaint, SeparatorLineAndHeight) {
    TMenuItemInfo item;
    item.Caption = "-";
    item.ShortCut = "Ctrl+Shift+Delete";
    int width = 0, height = 17;
    MeasureMenuItem(*theme, item, width, height);
    EXPECT_EQ(height, 4);
    EXPECT_GT(width, theme->IconWidth + QFontMetrics(theme->Font()).horizontalAdvance("Ctrl+Shift+Delete"));
    const QImage image = Paint(item, false, 4);
    const int th = QFontMetrics(theme->Font()).height();
    const int y = (5 - th) / 2 + int(std::nearbyint(th / 2.0));
    EXPECT_COLOR(PixelAt(image, 100, y), kSeparator);
    EXPECT_COLOR(PixelAt(image, 33, y), kMenuBack);  // the line starts 7 past the text
    EXPECT_COLOR(PixelAt(image, 34, y), kSeparator);
}

TEST_F(MenuPaint, DisabledGlyphIsGreyed) {
    TMenuItemInfo item;
    item.Caption = "Удалить";
    item.Enabled = false;
    item.Glyph = SolidGlyph(QColor(0, 128, 0));
    // GrayColor 10 gives 52; DimBitmap 40 then 133. Selected, it gets no box.
    for (bool selected : {false, true}) {
        const QImage image = Paint(item, selected);
        EXPECT_COLOR(PixelAt(image, 10, 10), 0x858585) << selected;
        EXPECT_COLOR(PixelAt(image, 150, 1), kMenuBack) << selected;
    }
}

TEST_F(MenuPaint, MeasuresGlyphsAtLeastIconWidthWide) {
    TMenuItemInfo item;
    item.Caption = "&Открыть";
    int width = 0, height = 0;
    MeasureMenuItem(*theme, item, width, height);
    const QFontMetrics fm(theme->Font());
    EXPECT_EQ(width, fm.horizontalAdvance("&Открыть") + 5 - fm.horizontalAdvance('&') + theme->IconWidth);
    EXPECT_EQ(height, fm.height() + int(std::nearbyint(fm.height() * 0.75)));
    // Inactive, the menu's own measure stays.
    theme->SetActive(false);
    width = 7;
    MeasureMenuItem(*theme, item, width, height);
    EXPECT_EQ(width, 7);
}

// A themed pop-up menu of a form: the icon column down its left, the menu
// colour at its right, the disabled item greyed.
TEST_F(MenuPaint, APopUpMenuAsItShows) {
    TEveryControlForm form;
    TFlatTheme formTheme(&form);
    formTheme.SetActive(true);
    QMenu& menu = *form.popup;
    menu.adjustSize();
    const QImage image = Render(&menu);
    const QRect copy = menu.actionGeometry(form.copyAction);
    EXPECT_COLOR(PixelAt(image, copy.left() + 1, copy.top() + 1), kIconBack);
    EXPECT_COLOR(PixelAt(image, copy.right() - 2, copy.top() + 2), kMenuBack);
    const QRect deleted = menu.actionGeometry(form.disabledAction);
    EXPECT_EQ(QColor(image.pixel(deleted.left() + 10, deleted.top() + 10)).saturation(), 0);
    EXPECT_GE(copy.width(), formTheme.IconWidth + QFontMetrics(formTheme.Font()).horizontalAdvance("Копировать"));
}

// The measuring rule reads the owner form's menu bar: a main window
// without one gets none made for it, and its menus measure as drop-downs.
TEST_F(MenuPaint, AFormWithoutMenuBarMeasuresDropDownItems) {
    QMainWindow form;
    auto* popup = new QMenu(&form);
    popup->addAction("Открыть");
    TFlatTheme formTheme(&form);
    formTheme.SetActive(true);
    const QSize size = popup->sizeHint();
    EXPECT_EQ(form.menuWidget(), nullptr);
    EXPECT_GE(size.width(), formTheme.IconWidth + QFontMetrics(formTheme.Font()).horizontalAdvance("Открыть"));
}

}  // namespace
