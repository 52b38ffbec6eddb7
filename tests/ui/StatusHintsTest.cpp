// A control's hint shows in its window's status bar while the mouse is over
// it, moved there as a mouse moves.
#include "tests/ui/UiTestSupport.h"
#include "ui/PreviewForm.h"

#include <QComboBox>
#include <QStatusBar>
#include <QTest>

namespace {

class StatusHints : public UiTest {
protected:
    // The controls of the window, under the mouse one after the other,
    // whose hint the status bar did not show.
    std::vector<std::string> HintsNotShown(QWidget* window, QStatusBar* bar, const QList<QWidget*>& controls) {
        std::vector<std::string> missing;
        for (QWidget* control : controls) {
            QTest::mouseMove(window, QPoint(1, 1));
            QTest::qWait(20);  // what the window does when the mouse comes in
            QTest::mouseMove(control, control->rect().center());
            QCoreApplication::processEvents();
            if (bar->currentMessage() != control->statusTip() || control->statusTip().isEmpty())
                missing.push_back(control->objectName().toStdString() + " showed \"" +
                                  bar->currentMessage().toStdString() + "\"");
        }
        return missing;
    }
};

}  // namespace

TEST_F(StatusHints, MainWindowShowsTheHintOfEveryControl) {
    TMainForm& main = Main();
    QList<QWidget*> controls;
    for (QWidget* w : main.findChildren<QWidget*>())
        if (!w->statusTip().isEmpty() && w->isVisible()) controls << w;
    EXPECT_GE(controls.size(), 15);
    EXPECT_EQ(HintsNotShown(&main, main.sbrMain, controls), std::vector<std::string>{});
}

// The preview's sort and filter lists had lost their hints to the settings
// dialogs' naming of controls, which sets tool tips only.
TEST_F(StatusHints, PreviewShowsTheHintsOfItsSortAndFilterLists) {
    Main();
    const std::string scans = Folder("scans", {"M-34-37.tif"});
    PreviewForm->ShowFiles("", scans + "/", nullptr, nullptr, nullptr, true, 4);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(PreviewForm));
    EXPECT_EQ(PreviewForm->cmbSort->statusTip().toStdString(), "Режим сортировки файлов в списке");
    EXPECT_EQ(PreviewForm->cmbFilter->statusTip().toStdString(), "Фильтр задающий тип файлов отображаемых в списке");
    auto* bar = PreviewForm->findChild<QStatusBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(HintsNotShown(PreviewForm, bar, {PreviewForm->cmbFilter}), std::vector<std::string>{});
    PreviewForm->close();
}
