// The manual orientation window's point buttons as an operator meets them:
// captioned from the start, numbered as corners are set, and never moving
// the buttons beside them; driven by keys sent to the widget that has the
// focus, as a keyboard sends them.
#include "tests/batch/windows/HandsFormTestSupport.h"

#include "batch/windows/HandsFormTexts.h"
#include "core/FileUtils.h"
#include "core/Settings.h"
#include "tests/raster/RasterDrawSupport.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <QTest>

#include <map>
#include <string>
#include <vector>

using namespace handstest;

namespace {

const TPointsArray kCorners = {{100, 120}, {1000, 110}, {1010, 800}, {110, 810}};

// What the button row showed at one moment.
struct TRow {
    std::string Cancel, Repeat;
    bool CanCancel = false, CanRepeat = false;
    std::map<std::string, int> Left;  // each button's left edge
};

TRow Row(const THandsForm& form) {
    TRow row{form.btnCancelPnt->text().trimmed().toStdString(), form.btnRepeatPnt->text().trimmed().toStdString(),
             form.btnCancelPnt->isEnabled(), form.btnRepeatPnt->isEnabled(), {}};
    for (const QToolButton* b : form.pnlControls->findChildren<QToolButton*>())
        row.Left[b->objectName().toStdString()] = b->x();
    return row;
}

// A key pressed and released on whatever has the focus.
TStep KeyToFocus(int key) {
    return {[key](THandsForm&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(key)); }};
}

}  // namespace

TEST(HandsFormButtons, CaptionedFromTheStartNumberedAsCornersAreSetAndNeverMoving) {
    ResetSettingsToDefaults();
    AfterHandsOrientWait = 200;
    ClearStopRequest();
    THandsForm form;
    form.SetTimings({30, 5, 40});
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.btnCancelPnt->text().trimmed().toStdString(), "Отменить точку");
    EXPECT_EQ(form.btnRepeatPnt->text().trimmed().toStdString(), "Повторить точку");
    EXPECT_FALSE(form.btnCancelPnt->isEnabled());

    TempDir dir;
    const std::string scan = dir.File("scan.tif");
    drawtest::WritePyramidTiff(scan, 1200, 900, 128, {}, drawtest::Photo, 300);
    TRaster raster;
    raster.LoadFromFile(scan);

    std::vector<TRow> rows;
    std::string focusName;
    const TStep record = {[&](THandsForm& f) { rows.push_back(Row(f)); }};
    const TStep activate = {[&](THandsForm& f) {
        f.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
        if (QWidget* focus = QApplication::focusWidget()) focusName = focus->objectName().toStdString();
    }};
    TOperator op(form, {activate, record, KeyToFocus(Qt::Key_Return), record, KeyToFocus(Qt::Key_Return), record,
                        KeyToFocus(Qt::Key_Backspace), record, KeyToFocus(Qt::Key_Backspace), record,
                        KeyToFocus(Qt::Key_Return), KeyToFocus(Qt::Key_Return), KeyToFocus(Qt::Key_Return),
                        KeyToFocus(Qt::Key_Return), record});
    TPointsArray corners = kCorners;
    EXPECT_TRUE(form.HandsOrient(raster, corners, true));
    EXPECT_EQ(focusName, "View");  // the keys went to the view, which keeps the focus
    struct TExpected {
        const char *Cancel, *Repeat;
        bool CanCancel, CanRepeat;
    };
    const TExpected expected[] = {
        {"Отменить точку", "Повторить точку", false, false},   {"Отменить точку 1", "Повторить точку", true, false},
        {"Отменить точку 2", "Повторить точку", true, false},  {"Отменить точку 1", "Повторить точку 2", true, true},
        {"Отменить точку", "Повторить точку 1", false, true},  {"Отменить точку 4", "Повторить точку", true, false},
    };
    ASSERT_EQ(rows.size(), std::size(expected));
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].Cancel, expected[i].Cancel);
        EXPECT_EQ(rows[i].Repeat, expected[i].Repeat);
        EXPECT_EQ(rows[i].CanCancel, expected[i].CanCancel);
        EXPECT_EQ(rows[i].CanRepeat, expected[i].CanRepeat);
        EXPECT_EQ(rows[i].Left, rows[0].Left) << "a button moved";
    }
    ResetSettingsToDefaults();
}
