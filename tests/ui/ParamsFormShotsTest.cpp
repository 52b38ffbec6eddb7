// Both settings dialogs in the state of the window shots: pictures for the
// eye (written into the working directory), and the checks that the eye
// would make on them: the client area is the given one and every text fits
// its control.
#include "tests/ui/SettingsDialogTestSupport.h"
#include "ui/SettingsDialogShots.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPixmap>

using namespace settings_dialog_test;

namespace {

// The controls whose text the layout squeezes below what the text needs.
std::string SqueezedTexts(const QWidget& dialog) {
    QStringList squeezed;
    for (const QWidget* w : dialog.findChildren<QWidget*>()) {
        if (!w->isVisible()) continue;
        const auto* label = qobject_cast<const QLabel*>(w);
        const bool hasText = qobject_cast<const QAbstractButton*>(w) || (label && !label->wordWrap());
        if (hasText && w->width() < w->sizeHint().width()) squeezed << w->objectName() + " \"" + w->property("text").toString() + "\"";
    }
    return squeezed.join("; ").toStdString();
}

}  // namespace

TEST_F(SettingsDialogTest, WindowShotsShowEveryControlInTheGivenClientArea) {
    ShowSettingsDialogsForShots(params, advanced);
    QApplication::processEvents();
    struct Shot {
        QWidget* dialog;
        QSize client;
        const char* file;
    };
    for (const Shot& shot : {Shot{&params, {500, 512}, "ParamsForm.png"}, Shot{&advanced, {449, 485}, "AdvParamsForm.png"}}) {
        SCOPED_TRACE(shot.file);
        EXPECT_EQ(shot.dialog->size(), shot.client);
        const QSize needed = shot.dialog->layout()->minimumSize();
        EXPECT_LE(needed.width(), shot.client.width());
        EXPECT_LE(needed.height(), shot.client.height());
        EXPECT_EQ(SqueezedTexts(*shot.dialog), "");
        EXPECT_TRUE(shot.dialog->grab().save(shot.file));
    }
    // A path longer than its edit shows whole in the edit's tool tip.
    EXPECT_EQ(params.edtModelsPath->toolTip().toStdString(), "/home/operator/Models.ini");
    EXPECT_EQ(params.edtSaveDir->toolTip().toStdString(), "/home/operator/Out");
    for (const char* name : {"chbTiffSwapRB", "cmbComprPerc", "chbDrawGrid", "edtModelsPath", "edtSaveDir", "edtPrefix"}) {
        const auto* control = params.findChild<QWidget*>(name);
        ASSERT_NE(control, nullptr) << name;
        EXPECT_TRUE(control->isVisible() && control->isEnabled()) << name;
    }
}
