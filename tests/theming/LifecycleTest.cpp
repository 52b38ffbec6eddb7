// The component's life: forms shown later, a second instance, the global
// role handed on, switching off; and the faults the records guard against
// (controls freed behind the records' back, the event that switches a
// record off, rules changed while on).
#include "tests/theming/EveryControlForm.h"
#include "tests/theming/ThemingTestSupport.h"
#include "theming/FlatAdmission.h"
#include "theming/FlatHandlers.h"

#include <QKeyEvent>
#include <QScreen>
#include <QTest>

namespace {

class Lifecycle : public ThemingTest {};

TEST_F(Lifecycle, FirstInstanceIsGlobalLaterOnesAreNot) {
    QWidget first, second;
    TFlatTheme global(&first);
    EXPECT_EQ(TFlatTheme::Global(), &global);
    EXPECT_FALSE(global.DisableSubclassing());
    {
        TFlatTheme local(&second);
        EXPECT_EQ(TFlatTheme::Global(), &global);
        EXPECT_TRUE(local.DisableSubclassing());
        local.SetDisableSubclassing(false);
        EXPECT_TRUE(local.DisableSubclassing());
    }
    EXPECT_EQ(TFlatTheme::Global(), &global);
}

TEST_F(Lifecycle, AFormShownWhileActiveIsThemedOneTurnLater) {
    QWidget owner;
    TFlatTheme theme(&owner);
    theme.SetActive(true);
    QWidget later;
    auto* edit = new QLineEdit(&later);
    later.show();
    EXPECT_EQ(TControlSubClass::Of(edit), nullptr);
    ASSERT_EQ(theme.PendingForms(), std::vector<QWidget*>{&later});
    QCoreApplication::processEvents();
    EXPECT_NE(TControlSubClass::Of(edit), nullptr);
    EXPECT_EQ(theme.AppliedForms(), std::vector<QWidget*>{&later});
    EXPECT_TRUE(theme.PendingForms().empty());
    // Switching off reaches the applied form too.
    theme.SetActive(false);
    EXPECT_EQ(TControlSubClass::Of(edit), nullptr);
}

// The run window's contents move into their host window for a run.
class TDockedFrame : public QFrame {};

TEST_F(Lifecycle, AFrameDockedIntoAThemedFormIsThemedWhenItShows) {
    QWidget host;
    host.show();
    TFlatTheme theme(&host);
    theme.SetActive(true);
    TDockedFrame frame;
    auto* button = new QPushButton("Стоп", &frame);
    frame.setParent(&host);
    EXPECT_EQ(TControlSubClass::Of(button), nullptr);
    frame.show();
    EXPECT_NE(TControlSubClass::Of(button), nullptr);
    frame.setParent(nullptr);  // undocked again before it goes
}

TEST_F(Lifecycle, AFormShownWhileInactiveIsNotQueued) {
    QWidget owner;
    TFlatTheme theme(&owner);
    QWidget early;
    auto* edit = new QLineEdit(&early);
    early.show();
    QCoreApplication::processEvents();
    theme.SetActive(true);
    EXPECT_TRUE(theme.PendingForms().empty());
    EXPECT_EQ(TControlSubClass::Of(edit), nullptr);
}

TEST_F(Lifecycle, ASecondInstanceThemesOnlyItsForm) {
    QWidget first, second;
    auto* firstEdit = new QLineEdit(&first);
    auto* secondEdit = new QLineEdit(&second);
    TFlatTheme global(&first);
    global.SetActive(true);
    second.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(TControlSubClass::Of(secondEdit)->Theme(), &global);
    {
        // The new instance takes its form out of the global instance's hands.
        TFlatTheme local(&second);
        EXPECT_EQ(TControlSubClass::Of(secondEdit), nullptr);
        EXPECT_TRUE(global.AppliedForms().empty());
        local.SetActive(true);
        EXPECT_EQ(TControlSubClass::Of(secondEdit)->Theme(), &local);
        EXPECT_EQ(TControlSubClass::Of(firstEdit)->Theme(), &global);
    }
    EXPECT_EQ(TControlSubClass::Of(secondEdit), nullptr);
}

TEST_F(Lifecycle, TheGlobalRoleIsHandedOnWhenTheFirstInstanceGoes) {
    QWidget first, second, third;
    auto* thirdEdit = new QLineEdit(&third);
    auto global = std::make_unique<TFlatTheme>(&first);
    TFlatTheme heir(&second);
    heir.SetActive(true);
    global.reset();
    EXPECT_EQ(TFlatTheme::Global(), &heir);
    EXPECT_FALSE(heir.DisableSubclassing());  // the old instance's value
    // It themes every form of the application.
    ASSERT_NE(TControlSubClass::Of(thirdEdit), nullptr);
    EXPECT_EQ(TControlSubClass::Of(thirdEdit)->Theme(), &heir);
    const std::vector<QWidget*> applied = heir.AppliedForms();
    EXPECT_NE(std::find(applied.begin(), applied.end(), &third), applied.end());
}

TEST_F(Lifecycle, SettingActiveToItsValueDoesNothing) {
    QWidget form;
    auto* edit = new QLineEdit(&form);
    TFlatTheme theme(&form);
    theme.SetActive(true);
    TControlSubClass* record = TControlSubClass::Of(edit);
    theme.SetActive(true);
    EXPECT_EQ(TControlSubClass::Of(edit), record);
}

// Every control looks exactly as before once the look is switched off.
TEST_F(Lifecycle, SwitchingOffRestoresEveryControlPixelForPixel) {
    TEveryControlForm form;
    form.show();
    std::vector<QImage> before;
    for (QWidget* control : form.Controls()) before.push_back(Render(control));
    TFlatTheme theme(&form);
    theme.SetActive(true);
    int changed = 0;
    for (size_t i = 0; i < before.size(); ++i) changed += Render(form.Controls()[i]) != before[i];
    EXPECT_GE(changed, 12);  // the flat look is really on
    theme.SetActive(false);
    for (size_t i = 0; i < before.size(); ++i) {
        QWidget* control = form.Controls()[i];
        EXPECT_EQ(Render(control), before[i]) << ClassName(control).toStdString() << " " << i;
        EXPECT_EQ(TControlSubClass::Of(control), nullptr);
    }
}

// What the window shows on the screen once its pending paints are done: a
// grab() paints everything afresh, the screen only what was invalidated.
QImage OnScreen(QWidget* window) {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// Switching the look on and off while the window is open repaints every
// pixel it changes: on, the screen shows what a fresh paint shows; off, the
// window is back to what it showed before, no flat pixel left anywhere
// (a control or bar not invalidated, a rich edit's frame on its parent).
TEST_F(Lifecycle, SwitchingWhileOpenLeavesNoStalePixels) {
    TEveryControlForm form;
    // Without its menu bar, whose new measures would repaint the whole window.
    form.setMenuWidget(nullptr);
    form.show();
    const QImage before = OnScreen(&form);
    TFlatTheme theme(&form);
    theme.SetActive(true);
    const QImage on = OnScreen(&form);
    ASSERT_NE(on, before);
    EXPECT_EQ(on, form.grab().toImage().convertToFormat(QImage::Format_RGB32));
    theme.SetActive(false);
    EXPECT_EQ(OnScreen(&form), before);
}

// A record must not outlive its control: a freed control leaves nothing
// behind that a later switch or the component's end would touch.
TEST_F(Lifecycle, AFreedControlLeavesNoRecordBehind) {
    QWidget form;
    auto* edit = new QLineEdit(&form);
    auto* button = new QPushButton("Старт...", &form);
    auto theme = std::make_unique<TFlatTheme>(&form);
    theme->SetActive(true);
    ASSERT_NE(TControlSubClass::Of(edit), nullptr);
    delete edit;
    EXPECT_EQ(TControlSubClass::Of(edit), nullptr);
    QCoreApplication::processEvents();
    theme->SetActive(false);
    theme->SetActive(true);
    delete button;
    theme.reset();  // the remaining records go with the component
}

// A record switched off by its control's next event passes that event on:
// the key reaches the edit.
TEST_F(Lifecycle, TheEventThatEndsARecordReachesTheControl) {
    QWidget themed, other;
    auto* edit = new QLineEdit(&themed);
    TFlatTheme theme(&themed);
    theme.SetActive(true);
    ASSERT_NE(TControlSubClass::Of(edit), nullptr);
    // Moved to a form the switch does not walk, the control keeps its
    // record until its next event.
    edit->setParent(&other);
    theme.SetActive(false);
    ASSERT_NE(TControlSubClass::Of(edit), nullptr);
    QTest::keyClick(edit, Qt::Key_X);
    EXPECT_EQ(edit->text(), "x");
    EXPECT_EQ(TControlSubClass::Of(edit), nullptr);
}

// Taking a kind out of FlatControls while on takes its controls' look off:
// their records go at once, since a record kept would put the look back when
// the control repaints (the component is still on).
TEST_F(Lifecycle, ARuleChangedWhileOnTakesControlsOut) {
    QWidget form;
    auto* edit = new QLineEdit("M-34", &form);
    auto* button = new QPushButton("Старт...", &form);
    form.show();
    const QImage plain = Render(edit);
    TFlatTheme theme(&form);
    theme.SetActive(true);
    theme.SetFlatControls(kAllFlatControls & ~Bit(fcEdit));
    EXPECT_EQ(TControlSubClass::Of(edit), nullptr);
    EXPECT_NE(TControlSubClass::Of(button), nullptr);
    EXPECT_EQ(Render(edit), plain);
}

// Menu handlers of an instance that is gone paint nothing of it: the menu
// is drawn as usual.
TEST_F(Lifecycle, MenusOfAFormOutlivingItsThemePaintAsUsual) {
    TEveryControlForm form;
    QMenu& menu = *form.popup;
    menu.adjustSize();
    const QImage plain = Render(&menu);
    {
        QWidget owner;
        TFlatTheme theme(&owner);
        theme.SetActive(true);
        form.show();
        QCoreApplication::processEvents();
        ASSERT_NE(FlatHandler(form.copyAction, kOnDrawItem), nullptr);
        EXPECT_NE(Render(&menu), plain);
    }
    EXPECT_EQ(FlatHandler(form.copyAction, kOnDrawItem), nullptr);
    EXPECT_TRUE(IsOwnHandler(form.copyAction, kOnDrawItem));
    Render(&menu);  // no instance is followed
}

}  // namespace
