// The flat style in every window: each window of the program shot with the
// style on and then off, and the test form of the theming tests, which
// shows what the program's windows lack (a menu bar with a menu open, tool
// bars with buttons in every state, a pop-up menu), also with the flat
// menu border.
#include "tools/window_shots/ThemeShots.h"

#include "batch/windows/AutoForm.h"
#include "batch/windows/HandsForm.h"
#include "batch/windows/WorkFrame.h"
#include "ui/AboutForm.h"
#include "ui/AdvParamsForm.h"
#include "ui/FormInfo.h"
#include "ui/MainForm.h"
#include "ui/ParamsForm.h"
#include "ui/PreviewForm.h"

#include "tests/theming/EveryControlForm.h"
#include "tools/window_shots/Shots.h"

#include <QApplication>
#include <QCursor>
#include <QMenuBar>
#include <QLayout>
#include <QPainter>
#include <utility>
#include <vector>

namespace {

// The form with its file menu open from the menu bar: the menu is a window
// of its own, so it is laid over the form's picture where it stands.
bool ShootOpenMenu(TEveryControlForm& form, const QString& path) {
    form.menuBar()->setActiveAction(form.fileMenu->menuAction());
    Settle();
    QMenu& menu = *form.fileMenu;
    const QImage shot = form.grab().toImage();
    const QPoint at = menu.pos() - form.mapToGlobal(QPoint(0, 0));
    QImage picture(shot.size().expandedTo(QSize(at.x() + menu.width(), at.y() + menu.height())),
                   QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        painter.drawImage(0, 0, shot);
        painter.drawPixmap(at, menu.grab());
    }
    menu.hide();
    Settle();
    return SavePicture(picture, path);
}

// The test form with its tool bars in every state, its file menu open and
// its pop-up menu with an item selected.
bool ShootTestForm(TEveryControlForm& form, const QString& outDir, const QString& suffix) {
    form.show();
    // The mouse away from the form: hot buttons are only those made so.
    QCursor::setPos(form.frameGeometry().bottomRight() + QPoint(100, 100));
    Settle();
    bool ok = ShootOpenMenu(form, outDir + "/menu-open" + suffix);
    form.ShowToolBarStates(true);
    ok = SaveShot(&form, outDir, "every-control" + suffix) && ok;
    form.ShowToolBarStates(false);
    form.popup->adjustSize();
    form.popup->setActiveAction(form.copyAction);
    ok = SaveShot(form.popup, outDir, "popup-menu" + suffix) && ok;
    form.hide();
    return ok;
}

// The run window's contents go into the host pictured, as a run docks them
// (the manual orientation window or the automatic run's window).
void DockRunFrame(QWidget* host) {
    QWidget* panel = host == HandsForm ? HandsForm->pnlFrame : host == AutoForm ? AutoForm->pnlFrame : nullptr;
    QWidget* frame = MainForm->WorkFrame();
    if (!panel || frame->parentWidget() == panel) return;
    frame->setParent(panel);
    if (panel->layout()) panel->layout()->addWidget(frame);
    frame->show();
}

bool ShootWindows(const std::vector<std::pair<QWidget*, const char*>>& windows, const QString& outDir,
                  const char* suffix) {
    bool ok = true;
    for (const auto& [window, name] : windows) {
        DockRunFrame(window);
        window->show();
        ok = SaveShot(window, outDir, QString(name) + suffix) && ok;
        if (window != MainForm) window->hide();
    }
    return ok;
}

// Themed menus are laid out again for a frame of another width when the
// style is switched on.
void SetFlatMenu(TFlatTheme& theme, bool on) {
    theme.FlatMenu = on;
    theme.SetActive(false);
    theme.SetActive(true);
    Settle();
}

}  // namespace

bool ShootFlatStyle(const QString& outDir) {
    const std::vector<std::pair<QWidget*, const char*>> windows = {
        {MainForm, "main"},          {ParamsForm, "settings"}, {AdvParamsForm, "settings-advanced"},
        {AboutForm, "about"},        {FormInfo, "instruction"}, {PreviewForm, "preview"},
        {HandsForm, "manual-orientation"}, {AutoForm, "run"},
    };
    TEveryControlForm test;
    TFlatTheme& theme = MainForm->Theme();
    // On first: a window first shown while the style is on takes it.
    theme.SetActive(true);
    bool ok = ShootWindows(windows, outDir, "-flat.png");
    ok = ShootTestForm(test, outDir, "-flat.png") && ok;
    SetFlatMenu(theme, true);
    ok = ShootTestForm(test, outDir, "-flatmenu.png") && ok;
    SetFlatMenu(theme, false);
    theme.SetActive(false);
    ok = ShootWindows(windows, outDir, "-plain.png") && ok;
    ok = ShootTestForm(test, outDir, "-plain.png") && ok;
    theme.SetActive(true);
    return ok;
}
