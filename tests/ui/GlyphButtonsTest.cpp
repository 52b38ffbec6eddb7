// Picture buttons show at a glance whether they can be pressed: on the real
// buttons, with the flat style on and off, an enabled glyph is drawn in
// strong colours and a disabled one only in greys.
#include "batch/windows/HandsForm.h"
#include "tests/ui/UiTestSupport.h"

#include <QImage>
#include <QToolButton>

namespace {

// Pixels that only an enabled glyph or caption draws: coloured or dark.
int StrongPixels(QWidget* button) {
    const QImage image = button->grab().toImage();
    int strong = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.hsvSaturation() > 110 || c.value() < 90) ++strong;
        }
    return strong;
}

class GlyphButtons : public UiTest {};

}  // namespace

TEST_F(GlyphButtons, EnabledLookStrongDisabledGrey) {
    TMainForm& main = Main();
    HandsForm->show();
    QList<QToolButton*> buttons = HandsForm->pnlControls->findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), 9u);
    buttons.push_back(main.btnAdd);
    for (const bool flat : {false, true}) {
        main.SetFlatStyleActive(flat);
        for (QToolButton* button : buttons) {
            SCOPED_TRACE(button->objectName().toStdString() + (flat ? " flat" : " plain"));
            button->setEnabled(true);
            QCoreApplication::processEvents();
            const int enabled = StrongPixels(button);
            button->setEnabled(false);
            QCoreApplication::processEvents();
            const int disabled = StrongPixels(button);
            EXPECT_GE(enabled, 20);
            EXPECT_EQ(disabled, 0);
        }
    }
    main.btnAdd->setEnabled(true);
    HandsForm->hide();
}
