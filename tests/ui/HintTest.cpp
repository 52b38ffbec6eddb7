// THint: placed at a corner of the point, wrapped at 200 pixels, never takes
// the focus, hides after its time; every call restarts the time.
#include "tests/ui/UiTestSupport.h"
#include "ui/Hint.h"

#include <QLineEdit>

namespace {

class HintWindow : public UiTest {
protected:
    QWidget owner;
    // owner is declared before hint, so it is built first and destroyed after the hint, which
    // stays its child for the whole test.
    THint hint{&owner};
};

}  // namespace

TEST_F(HintWindow, CornerOnThePoint) {
    const QPoint p(400, 300);
    // This first showing gives the hint its measured size for this text, and every expected corner
    // below is derived from it. For example, with s of 150 x 20, corner 0 puts the top left at
    // (250, 280).
    hint.ShowAtCorner(p, THint::TopLeft, "M-34-37-А-а-1.tif");
    const QSize s = hint.size();
    struct Case {
        uint8_t corner;
        QPoint topLeft;
    };
    const Case cases[] = {
        {0, {400 - s.width(), 300 - s.height()}},
        {1, {400, 300 - s.height()}},
        {2, {400, 300}},
        {3, {400 - s.width(), 300}},
        {9, {0, 0}},  // another code: where measuring put it
    };
    for (const Case& c : cases) {
        hint.ShowAtCorner(p, c.corner, "M-34-37-А-а-1.tif");
        // The corner is printed as int because a uint8_t would stream as a character.
        EXPECT_EQ(hint.geometry().topLeft(), c.topLeft) << int(c.corner);
        EXPECT_TRUE(hint.isVisible());
    }
}

TEST_F(HintWindow, LongTextWrapsAt200Pixels) {
    const std::string path = "/home/operator/Сканы 2004/Север/Лист М-34-37-А-а-1 после второго сканирования.tif";
    hint.Popup({10, 10}, "M-34", 1000);
    const int oneLine = hint.height();
    hint.Popup({10, 10}, path, 1000);
    // A wrapped path takes at least two lines; the 10 pixels allow a two-line height a little
    // below twice one line.
    EXPECT_GT(hint.height(), 2 * oneLine - 10);
    // The text may be up to 200 pixels wide, plus the margin and the frame on both sides.
    EXPECT_LE(hint.width(), 200 + 2 * (hint.margin() + hint.frameWidth()));
    EXPECT_EQ(hint.text().toStdString(), path);
}

TEST_F(HintWindow, ShowsWithoutTakingTheFocus) {
    QLineEdit edit(&owner);
    owner.show();
    edit.setFocus();
    QApplication::setActiveWindow(&owner);
    hint.Popup({10, 10}, "подсказка", 1000);
    // Events are processed so that the show, and any activation it causes, has happened before the
    // checks.
    QCoreApplication::processEvents();
    EXPECT_TRUE(hint.testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(hint.focusPolicy(), Qt::NoFocus);
    EXPECT_NE(QApplication::activeWindow(), &hint);
}

TEST_F(HintWindow, HidesAfterItsTime) {
    hint.Popup({10, 10}, "подсказка", 50);
    EXPECT_TRUE(hint.isVisible());
    EXPECT_TRUE(WaitUntil([&] { return !hint.isVisible(); }));
}

// A hint popped up again stays until the time after the last call.
TEST_F(HintWindow, EveryCallRestartsTheTime) {
    hint.Popup({10, 10}, "первая", 1000);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 300) QCoreApplication::processEvents();
    ASSERT_TRUE(hint.isVisible());
    // About 700 ms of the 1000 remain here. A restarted timer has close to 1000, well above before
    // + 150.
    const int before = hint.Timer().remainingTime();
    hint.Popup({20, 20}, "вторая", 1000);
    EXPECT_GT(hint.Timer().remainingTime(), before + 150);
    EXPECT_EQ(hint.text(), "вторая");
}

TEST_F(HintWindow, WithoutTimeoutItStays) {
    hint.Popup({10, 10}, "подсказка", 0);
    // A timeout of 0 starts no timer, so only HideHint takes the hint away.
    EXPECT_FALSE(hint.Timer().isActive());
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 100) QCoreApplication::processEvents();
    EXPECT_TRUE(hint.isVisible());
    hint.HideHint();
    EXPECT_FALSE(hint.isVisible());
}
