// Menu items measured and painted: the icon column, the selection box, the
// tick, the separator and a greyed glyph; and a themed pop-up menu as it
// shows. A form without a menu bar measures no item as a menu-bar item.
#include "tests/theming/EveryControlForm.h"
#include "tests/theming/ThemingTestSupport.h"
#include "theming/ColorFunctions.h"
#include "theming/MenuPainter.h"

#include <QFontMetrics>
#include <QMainWindow>
#include <cmath>
#include <set>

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
// colour at its right, the disabled item greyed. The default item's text
// has four shadow copies, each darker than the pixel under it: the menu
// colour under the text, not the icon column's colour that was filled
// last.
TEST_F(MenuPaint, APopUpMenuAsItShows) {
    TEveryControlForm form;
    TFlatTheme formTheme(&form);
    formTheme.SetFont(CrispFont(formTheme.Font()));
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
    const QRect item = menu.actionGeometry(form.defaultAction);
    std::set<std::string> colors;
    for (int y = item.top(); y <= item.bottom(); ++y)
        for (int x = item.left() + formTheme.IconWidth; x <= item.right(); ++x)
            colors.insert(Hex(PixelAt(image, x, y)));
    for (int v : {30, 40, 60}) {
        EXPECT_TRUE(colors.count(Hex(DarkenColor(kMenuBack, v)))) << v;
        EXPECT_FALSE(colors.count(Hex(DarkenColor(kIconBack, v)))) << v;
    }
}

// The frame of a real menu, a pop-up one and a menu bar's drop-down one,
// with FlatMenu on: the outline, the inner band in the menu and icon
// colours, the shadow at the right and bottom with the background colour
// at its ends. The items stand inside it. Switched off, the menus are as
// they were.
TEST_F(MenuPaint, FlatMenusHaveTheFlatBorderAndShadow) {
    TEveryControlForm form;
    std::vector<QImage> plain;
    for (QMenu* menu : {form.popup, form.fileMenu}) {
        menu->adjustSize();
        plain.push_back(Render(menu));
    }
    TFlatTheme formTheme(&form);
    formTheme.FlatMenu = true;
    formTheme.SetActive(true);
    const TColor border = DarkenColor(kBtnFace, 90), shadow = DarkenColor(kBtnFace, 76);
    for (QMenu* menu : {form.popup, form.fileMenu}) {
        menu->adjustSize();
        const QImage image = Render(menu);
        const int w = image.width(), h = image.height();
        const std::string which = menu->title().toStdString();
        struct Probe {
            int x, y;
            TColor color;
        };
        const Probe probes[] = {
            {0, h / 2, border},     {1, h / 2, kIconBack},  {2, h / 2, kIconBack}, {w / 2, 0, border},
            {w / 2, 1, kMenuBack},  {w / 2, 2, kMenuBack},  {10, 2, kIconBack},    {w - 3, h / 2, border},
            {w - 2, h / 2, shadow}, {w - 1, h / 2, shadow}, {w / 2, h - 3, border}, {w / 2, h - 2, shadow},
            {w / 2, h - 1, shadow}, {0, h - 1, kBtnFace},   {w - 1, 0, kBtnFace},
        };
        for (const Probe& p : probes)
            EXPECT_COLOR(PixelAt(image, p.x, p.y), p.color) << which << " " << p.x << "," << p.y;
        EXPECT_EQ(menu->actionGeometry(menu->actions().first()).topLeft(), QPoint(3, 3)) << which;
    }
    formTheme.SetActive(false);
    for (QMenu* menu : {form.popup, form.fileMenu}) {
        menu->adjustSize();
        EXPECT_EQ(Render(menu), plain[menu == form.popup ? 0 : 1]) << menu->title().toStdString();
    }
}

// With FlatMenu off a themed menu keeps the frame the base style gives it,
// one line all round; the items are painted inside it.
TEST_F(MenuPaint, WithoutFlatMenuAThemedMenuKeepsItsOwnFrame) {
    TEveryControlForm form;
    QMenu& menu = *form.popup;
    menu.adjustSize();
    const TColor frame = PixelAt(Render(&menu), 0, menu.height() / 2);
    ASSERT_NE(Hex(frame), Hex(kWindow));
    TFlatTheme formTheme(&form);
    formTheme.SetActive(true);
    menu.adjustSize();
    const QImage image = Render(&menu);
    const int w = image.width(), h = image.height();
    for (int x = 0; x < w; ++x) {
        EXPECT_COLOR(PixelAt(image, x, 0), frame) << x;
        EXPECT_COLOR(PixelAt(image, x, h - 1), frame) << x;
    }
    for (int y = 0; y < h; ++y) {
        EXPECT_COLOR(PixelAt(image, 0, y), frame) << y;
        EXPECT_COLOR(PixelAt(image, w - 1, y), frame) << y;
    }
    EXPECT_COLOR(PixelAt(image, 1, h / 2), kIconBack);
    EXPECT_COLOR(PixelAt(image, w - 2, h / 2), kMenuBack);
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
