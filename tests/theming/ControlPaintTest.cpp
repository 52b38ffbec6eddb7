// The flat look of controls, pixel by pixel, for the fixed system palette:
// edit borders at rest, hot and focused; push button faces and edges,
// pressed with the mouse and with Space; check boxes and radio buttons in
// their states; the combo box button.
#include "tests/theming/ThemingTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEnterEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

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

}  // namespace
