// The flat look of controls, pixel by pixel, for the fixed system palette:
// edit borders at rest, hot and focused; push button faces and edges,
// pressed with the mouse and with Space; check boxes and radio buttons in
// their states; combo boxes enabled and disabled; the rich edit's frame on
// its parent; panel bevels; speed buttons' images by state; bit and speed
// buttons' glyphs in each layout.
#include "tests/theming/EveryControlForm.h"
#include "tests/theming/ThemingTestSupport.h"
#include "theming/ColorFunctions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEnterEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

namespace {

// Worked out by hand from the fixed palette.
constexpr TColor kRestBorder = 0x98968C;    // DarkenColor(btn face, 60)
constexpr TColor kHotBorder = 0x9DA7C3;     // LightenColor(highlight, 60)
constexpr TColor kParentLight = 0xEEECE9;   // LightenColor(btn face, 60)
constexpr TColor kIconBack = 0xDBD8D1;      // LightenColor(btn face, 16)
constexpr TColor kSelect = 0xB1B9CF;        // LightenColor(highlight, 68)
constexpr TColor kCheckedSelected = 0x8492B4;  // LightenColor(highlight, 50)

class ControlPaint : public ThemingTest {
protected:
    void SetUp() override {
        ThemingTest::SetUp();
        form.resize(300, 200);
        theme = std::make_unique<TFlatTheme>(&form);  // its palette from the fixed colours
    }
    template <class W>
    W* Place(W* control, QSize size) {
        control->setParent(&form);
        control->setGeometry(QRect(QPoint(20, 20), size));
        control->show();
        form.show();
        theme->SetActive(true);
        // The window took the focus to its first control: at rest means
        // without it.
        QCoreApplication::processEvents();
        control->clearFocus();
        return control;
    }
    static void Enter(QWidget* w) {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(w, &enter);
    }
    // What a double click brings: press, release, double click, release.
    static void DoubleClick(QWidget* w, QPoint at) {
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                  QEvent::MouseButtonRelease}) {
            const bool down = type != QEvent::MouseButtonRelease;
            QMouseEvent event(type, at, w->mapToGlobal(at), Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(w, &event);
        }
    }
    static void Leave(QWidget* w) {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(w, &leave);
    }

    QWidget form;
    std::unique_ptr<TFlatTheme> theme;
};

TEST_F(ControlPaint, EditBorderAtRestHotAndFocused) {
    auto* edit = Place(new QLineEdit("M-34-37"), {100, 22});
    QImage image = Render(edit);
    EXPECT_COLOR(PixelAt(image, 0, 11), kRestBorder);
    EXPECT_COLOR(PixelAt(image, 99, 11), kRestBorder);
    EXPECT_COLOR(PixelAt(image, 1, 11), kWindow);  // the sunken frame painted flat
    Enter(edit);
    EXPECT_COLOR(PixelAt(Render(edit), 0, 11), kHotBorder);
    Leave(edit);
    EXPECT_COLOR(PixelAt(Render(edit), 0, 11), kRestBorder);
    QApplication::setActiveWindow(&form);
    edit->setFocus();
    Leave(edit);
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_COLOR(PixelAt(Render(edit), 0, 11), kHotBorder);
}

TEST_F(ControlPaint, EditWithoutBorderShowsOneOnlyUnderTheMouse) {
    auto* edit = new QLineEdit("без рамки");
    edit->setFrame(false);
    Place(edit, {100, 22});
    EXPECT_COLOR(PixelAt(Render(edit), 0, 11), kWindow);
    Enter(edit);
    EXPECT_COLOR(PixelAt(Render(edit), 0, 11), kParentLight);
}

TEST_F(ControlPaint, PushButtonFaceAndEdges) {
    auto* button = Place(new QPushButton("Старт..."), {80, 24});
    QImage image = Render(button);
    EXPECT_COLOR(PixelAt(image, 3, 12), kIconBack);
    EXPECT_COLOR(PixelAt(image, 40, 0), 0xA6A6A6);   // outline LightenColor(shadow, 30)
    EXPECT_COLOR(PixelAt(image, 40, 23), 0x4E504E);  // edge DarkenColor(shadow, 50)
    EXPECT_COLOR(PixelAt(image, 79, 12), 0x4E504E);
    // Under the mouse and pressed: lighter face, the edge moves to the top.
    Enter(button);
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(40, 12));
    image = Render(button);
    EXPECT_COLOR(PixelAt(image, 3, 12), 0xE5E3DE);   // LightenColor(btn face, 40)
    EXPECT_COLOR(PixelAt(image, 40, 0), 0x6B7791);   // DarkenColor(hot border, 50)
    EXPECT_COLOR(PixelAt(image, 40, 23), 0xBAC1D5);  // LightenColor(hot border, 30)
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(40, 12));
    EXPECT_COLOR(PixelAt(Render(button), 40, 23), 0x6B7791);
}

TEST_F(ControlPaint, PushButtonPressedWithSpace) {
    auto* button = Place(new QPushButton("Закрыть"), {80, 24});
    QTest::keyPress(button, Qt::Key_Space);
    QImage image = Render(button);
    EXPECT_COLOR(PixelAt(image, 40, 0), 0x4E504E);
    EXPECT_COLOR(PixelAt(image, 40, 23), 0xA6A6A6);
    QTest::keyRelease(button, Qt::Key_Space);
    image = Render(button);
    EXPECT_COLOR(PixelAt(image, 40, 0), 0xA6A6A6);
    EXPECT_COLOR(PixelAt(image, 40, 23), 0x4E504E);
}

// A double click acts as a second click on buttons and check boxes (Qt
// takes it as a press); an edit gets nothing extra.
TEST_F(ControlPaint, DoubleClickIsASecondClick) {
    auto* box = new QCheckBox("Инфо", &form);
    box->setGeometry(20, 60, 100, 20);
    auto* button = Place(new QPushButton("Просмотр..."), {80, 24});
    ASSERT_NE(TControlSubClass::Of(box), nullptr);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    DoubleClick(button, QPoint(40, 12));
    EXPECT_EQ(clicks, 2);
    DoubleClick(box, QPoint(5, 10));
    EXPECT_FALSE(box->isChecked());  // toggled twice
}

// The box of a 20-pixel check box: (2, 4)-(13, 16); the tick passes (6, 13).
TEST_F(ControlPaint, CheckBoxStates) {
    auto* box = Place(new QCheckBox("Включая вложенные каталоги"), {200, 20});
    struct Case {
        const char* what;
        std::function<void()> act;
        TColor fill, border, tick;
    };
    const Case cases[] = {
        {"at rest, unchecked", [] {}, kWindow, kBtnShadow, kWindow},
        {"checked", [box] { box->setChecked(true); }, kWindow, kBtnShadow, kHighlight},
        {"hot", [box] { Enter(box); }, kSelect, kHighlight, kHighlight},
        {"held down", [box] { QTest::mousePress(box, Qt::LeftButton, {}, QPoint(5, 10)); }, kCheckedSelected,
         kHighlight, kWindow},
        {"grayed", [box] {
             QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(150, 30));  // released outside: no click
             Leave(box);
             box->clearFocus();
             box->setTristate(true);
             box->setCheckState(Qt::PartiallyChecked);
         },
         0xC0C0C0, kBtnShadow, 0x808080},
    };
    for (const Case& c : cases) {
        c.act();
        const QImage image = Render(box);
        EXPECT_COLOR(PixelAt(image, 4, 6), c.fill) << c.what;
        EXPECT_COLOR(PixelAt(image, 2, 10), c.border) << c.what;
        EXPECT_COLOR(PixelAt(image, 6, 13), c.tick) << c.what;
    }
}

// The circle of a 20-pixel radio button: centre (7, 9), left edge (2, 9).
TEST_F(ControlPaint, RadioButtonStates) {
    auto* radio = Place(new QRadioButton("СК 42"), {120, 20});
    QImage image = Render(radio);
    EXPECT_COLOR(PixelAt(image, 7, 9), kWindow);
    EXPECT_COLOR(PixelAt(image, 2, 9), kBtnShadow);
    Enter(radio);
    image = Render(radio);
    EXPECT_COLOR(PixelAt(image, 7, 9), kSelect);
    EXPECT_COLOR(PixelAt(image, 2, 9), kHighlight);
    radio->setChecked(true);  // a check change ends the hot look
    image = Render(radio);
    EXPECT_COLOR(PixelAt(image, 7, 9), kHighlight);
    EXPECT_COLOR(PixelAt(image, 2, 9), kBtnShadow);
}

TEST_F(ControlPaint, ComboButtonAtRestHotAndTinted) {
    auto* combo = Place(new QComboBox, {120, 22});
    combo->addItems({"TIF, BMP, JPG", "TIF"});
    QImage image = Render(combo);
    EXPECT_COLOR(PixelAt(image, 116, 6), kBtnFace);
    EXPECT_COLOR(PixelAt(image, 112, 10), kWindowText);  // the arrow
    EXPECT_COLOR(PixelAt(image, 0, 11), kBtnFace);       // outer frame in the parent colour
    EXPECT_COLOR(PixelAt(image, 1, 11), kWindow);        // border in the control's colour
    Enter(combo);
    image = Render(combo);
    EXPECT_COLOR(PixelAt(image, 116, 6), kSelect);
    EXPECT_COLOR(PixelAt(image, 0, 11), kHighlight);  // the border grows to the edge
    Leave(combo);
    combo->setProperty("Tag", 1000);
    EXPECT_COLOR(PixelAt(Render(combo), 116, 6), kIconBack);  // LightenColor(parent, 16)
}

// A drop-down list paints its field flat in the field colour, framed in
// its own colour (which a disabled combo keeps: white here, on a field of
// the face colour), with the button and a black arrow, white when
// disabled; nothing of the base style's button look or arrow is left.
TEST_F(ControlPaint, ComboBoxEnabledAndDisabled) {
    auto* disabled = new QComboBox(&form);
    disabled->addItems({"BMP", "TIF"});
    disabled->setEnabled(false);
    disabled->setGeometry(20, 60, 120, 22);
    auto* combo = Place(new QComboBox, {120, 22});
    combo->addItems({"TIF", "BMP"});
    struct Case {
        QComboBox* combo;
        TColor field, arrow;
    };
    for (const Case& c : {Case{combo, kWindow, kWindowText}, Case{disabled, kBtnFace, kWindow}}) {
        const QImage image = Render(c.combo);
        const bool enabled = c.combo->isEnabled();
        EXPECT_COLOR(PixelAt(image, 0, 11), kBtnFace) << enabled;   // the parent colour outside
        EXPECT_COLOR(PixelAt(image, 1, 11), kWindow) << enabled;    // the frame in the combo's colour
        EXPECT_COLOR(PixelAt(image, 60, 2), kWindow) << enabled;
        EXPECT_COLOR(PixelAt(image, 60, 20), kWindow) << enabled;
        EXPECT_COLOR(PixelAt(image, 104, 6), kWindow) << enabled;   // the strip before the button
        EXPECT_COLOR(PixelAt(image, 112, 6), kBtnFace) << enabled;  // the button
        EXPECT_COLOR(PixelAt(image, 112, 10), c.arrow) << enabled;
        // The field right of the text up to the strip: one colour.
        for (int y = 3; y < 19; ++y)
            for (int x = 60; x < 101; ++x)
                EXPECT_COLOR(PixelAt(image, x, y), c.field) << enabled << " " << x << "," << y;
    }
}

// A rich edit loses its own border to a margin of its colour; its frame is
// a line on the parent around it: at rest DarkenColor(parent, 60), hot or
// focused LightenColor(highlight, 60). Switched off, the parent and the
// edit are as they were.
TEST_F(ControlPaint, RichEditFrameIsOnItsParent) {
    auto* rich = new QTextEdit("<b>Инструкция</b>", &form);
    rich->setGeometry(20, 20, 100, 60);
    form.show();
    QCoreApplication::processEvents();
    rich->clearFocus();  // the window gave it the focus: at rest means without it
    const QImage plain = Render(&form);
    theme->SetActive(true);
    QImage image = Render(&form);
    EXPECT_COLOR(PixelAt(image, 19, 50), kRestBorder);
    EXPECT_COLOR(PixelAt(image, 120, 50), kRestBorder);
    EXPECT_COLOR(PixelAt(image, 70, 19), kRestBorder);
    EXPECT_COLOR(PixelAt(image, 70, 80), kRestBorder);
    EXPECT_COLOR(PixelAt(image, 20, 50), kWindow);
    EXPECT_COLOR(PixelAt(image, 21, 50), kWindow);
    Enter(rich);
    EXPECT_COLOR(PixelAt(Render(&form), 19, 50), kHotBorder);
    Leave(rich);
    rich->move(30, 30);  // the frame follows
    image = Render(&form);
    EXPECT_COLOR(PixelAt(image, 29, 50), kRestBorder);
    EXPECT_COLOR(PixelAt(image, 19, 50), kBtnFace);
    rich->move(20, 20);
    theme->SetActive(false);
    EXPECT_EQ(Render(&form), plain);
}

// Bevels of panels: a raised panel of two lines has an outer bevel two
// lines wide; a Windows panel an outer and an inner one; a box an outer
// bevel and the opposite inner one inside its middle line.
TEST_F(ControlPaint, PanelBevels) {
    constexpr TColor light = kParentLight, dark = kRestBorder;  // of the face colour
    struct Case {
        int style, lineWidth, midLineWidth;
        std::vector<std::pair<int, TColor>> leftColumn;  // x, colour at the left edge's middle
        std::vector<std::pair<int, TColor>> rightColumn; // distance from the right edge, colour
    };
    const Case cases[] = {
        {QFrame::Panel | QFrame::Raised, 2, 0, {{0, light}, {1, light}}, {{1, dark}, {2, dark}}},
        {QFrame::WinPanel | QFrame::Sunken, 2, 0, {{0, dark}, {1, dark}}, {{1, light}, {2, light}}},
        {QFrame::Box | QFrame::Sunken, 1, 2, {{0, dark}, {3, light}}, {{1, light}, {4, dark}}},
    };
    form.show();
    theme->SetActive(true);
    for (const Case& c : cases) {
        auto* panel = new QFrame(&form);
        panel->setFrameStyle(c.style);
        panel->setLineWidth(c.lineWidth);
        panel->setMidLineWidth(c.midLineWidth);
        panel->setGeometry(20, 20, 80, 40);
        panel->show();
        theme->ActivateComponent(panel, true, true);
        const QImage image = Render(panel);
        for (const auto& [x, color] : c.leftColumn) EXPECT_COLOR(PixelAt(image, x, 20), color) << c.style << " " << x;
        for (const auto& [d, color] : c.rightColumn)
            EXPECT_COLOR(PixelAt(image, 80 - d, 20), color) << c.style << " " << d;
        delete panel;
    }
}

// The glyph of a 24 x 24 speed button: a 16 x 16 image at (4, 4), its
// block from (6, 7) to (17, 16).
TColor SpeedGlyphMiddle(QToolButton* button) { return PixelAt(Render(button), 12, 12); }

// A speed button shows the image of its state: the normal one lightened at
// rest, the disabled one greyed, the icon's active image while the mouse
// button is held, its "on" image while down, also when disabled (a later
// rule wins). A button whose icon has none of its own shows Qt's disabled
// image for it, greyed: clearly apart from the one at rest.
TEST_F(ControlPaint, SpeedButtonShowsTheImageOfItsState) {
    auto* button = Place(new QToolButton, {24, 24});
    button->setIcon(StateIcon(QColor(0, 0, 160), QColor(160, 0, 0), QColor(0, 160, 0), QColor(160, 160, 0)));
    button->setCheckable(true);
    struct Case {
        const char* what;
        std::function<void()> act;
        TColor glyph;
    };
    const Case cases[] = {
        {"at rest", [] {}, LightenColor(0x0000A0, 30)},
        {"disabled", [button] { button->setEnabled(false); }, LightenColor(GrayColor(0xA00000, 10), 40)},
        {"disabled and down", [button] { button->setChecked(true); },
         LightenColor(GrayColor(0xA0A000, 10), 40)},
        {"down", [button] { button->setEnabled(true); }, 0xA0A000},
        {"held", [button] {
             button->setChecked(false);
             QTest::mousePress(button, Qt::LeftButton, {}, QPoint(12, 12));
         },
         0x00A000},
    };
    for (const Case& c : cases) {
        c.act();
        EXPECT_COLOR(SpeedGlyphMiddle(button), c.glyph) << c.what;
    }
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(12, 12));

    // Grey glyphs, as the standard arrows are: enabled at rest and disabled.
    QToolButton* plain[2];
    for (int i = 0; i < 2; ++i) {
        plain[i] = new QToolButton(&form);
        plain[i]->setIcon(TestIcon(QColor(100, 100, 100)));
        plain[i]->setGeometry(60 + 30 * i, 20, 24, 24);
        plain[i]->show();
        theme->ActivateComponent(plain[i], true, true);
    }
    plain[1]->setEnabled(false);
    const QImage derived = plain[1]->icon().pixmap(16, QIcon::Disabled).toImage();
    const TColor greyed = LightenColor(GrayColor(FromQColor(derived.pixelColor(8, 8)), 10), 40);
    EXPECT_COLOR(SpeedGlyphMiddle(plain[1]), greyed);
    const auto luminance = [](TColor c) { return qGray(ToQColor(c).rgb()); };
    EXPECT_GE(luminance(greyed) - luminance(SpeedGlyphMiddle(plain[0])), 50);
}

// Bit buttons and speed buttons place glyph and caption by their layout
// and spacing: the glyph (its image drawn one pixel below its rectangle)
// where the layout puts it, the caption's ink inside its rectangle.
TEST_F(ControlPaint, GlyphsInEachLayout) {
    const QSize client(100, 60);
    const QString caption = "Сверху";
    const int spacing = 10;
    for (bool speed : {false, true}) {
        for (int layout = blGlyphLeft; layout <= blGlyphBottom; ++layout) {
            QAbstractButton* button = speed ? static_cast<QAbstractButton*>(new QToolButton)
                                            : static_cast<QAbstractButton*>(new QPushButton);
            if (auto* tool = qobject_cast<QToolButton*>(button)) tool->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            button->setIcon(QIcon(BlockGlyph(QColor(0, 0, 160))));
            button->setText(caption);
            button->setFont(CrispFont(button->font()));
            button->setProperty("Layout", layout);
            button->setProperty("Spacing", spacing);
            Place(button, client);
            theme->ActivateComponent(button, true, true);
            ASSERT_NE(TControlSubClass::Of(button), nullptr);
            const QFontMetrics fm(button->font());
            // The caption's extent as a text call measures it.
            const QSize extent = fm.boundingRect(QRect(0, 0, 0, 0), Qt::AlignLeft, caption).size();
            const int tw = extent.width(), th = extent.height(), w = 100, h = 60;
            QPoint g;  // the glyph rectangle's top left, from the layouts' table
            QRect t;
            switch (layout) {
            case blGlyphLeft:
                g = {(w - (16 + spacing + tw)) / 2, (h - 16) / 2 - (speed ? 1 : 0)};
                t = QRect(g.x() + 16 + spacing, (h - th) / 2, tw, th);
                break;
            case blGlyphRight:
                g = {(16 + spacing + tw + w) / 2 - 16, (h - 16) / 2};
                t = QRect(g.x() - spacing - tw, (h - th) / 2, tw, th);
                break;
            case blGlyphTop:
                g = {(w - 16) / 2, (h - (16 + spacing + th)) / 2};
                t = QRect((w - tw) / 2, g.y() + 16 + spacing, tw, th);
                break;
            default:
                g = {(w - 16) / 2, (16 + spacing + th + h) / 2 - 16};
                t = QRect((w - tw) / 2, g.y() - spacing - th, tw, th);
                break;
            }
            const QImage image = Render(button);
            const std::string what = std::to_string(speed) + " " + std::to_string(layout);
            // The block of the glyph: columns 2 to 13, rows 3 to 12.
            EXPECT_COLOR(PixelAt(image, g.x() + 2, g.y() + 1 + 3), LightenColor(0x0000A0, 30)) << what;
            EXPECT_NE(Hex(PixelAt(image, g.x() + 1, g.y() + 1 + 3)), Hex(LightenColor(0x0000A0, 30))) << what;
            EXPECT_COLOR(PixelAt(image, g.x() + 13, g.y() + 1 + 12), LightenColor(0x0000A0, 30)) << what;
            int ink = 0, astray = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (PixelAt(image, x, y) == kWindowText) (t.adjusted(-1, -1, 1, 1).contains(x, y) ? ink : astray)++;
            EXPECT_GT(ink, 0) << what;
            EXPECT_EQ(astray, 0) << what;
            delete button;
        }
    }
}

}  // namespace
