// The flat style in every window: each window of the program shot with the
// style on and then off, and a test form that shows what the program's
// windows lack (a menu bar, a tool bar, an open pop-up menu).
#include "tools/window_shots/ThemeShots.h"

#include "batch/windows/AutoForm.h"
#include "batch/windows/HandsForm.h"
#include "ui/AboutForm.h"
#include "ui/AdvParamsForm.h"
#include "ui/FormInfo.h"
#include "ui/MainForm.h"
#include "ui/ParamsForm.h"
#include "ui/PreviewForm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <iostream>
#include <utility>
#include <vector>

namespace {

void Settle() {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 60) QCoreApplication::processEvents();
}

bool Shoot(QWidget* window, const QString& path) {
    Settle();
    if (!window->grab().save(path)) {
        std::cerr << "cannot write " << path.toStdString() << '\n';
        return false;
    }
    std::cout << path.toStdString() << '\n';
    return true;
}

// A form with a menu bar, a tool bar (a hot button, a checked one, a
// drop-down one, a separator with its line) and a pop-up menu.
class TToolBarTestForm : public QMainWindow {
public:
    TToolBarTestForm() {
        setObjectName("ToolBarTestForm");
        resize(420, 240);
        QStyle* s = style();
        QMenu* file = menuBar()->addMenu("Файл");
        file->addAction(s->standardIcon(QStyle::SP_DialogOpenButton), "Открыть...")->setShortcut(QKeySequence("Ctrl+O"));
        file->addAction(s->standardIcon(QStyle::SP_DialogSaveButton), "Сохранить отчёт...");
        file->addSeparator();
        file->addAction("Выход");
        menuBar()->addMenu("Вид")->addAction("Инфо")->setCheckable(true);
        bar = addToolBar("Инструменты");
        bar->setMovable(false);
        open = bar->addAction(s->standardIcon(QStyle::SP_DialogOpenButton), "Открыть");
        bar->addAction(s->standardIcon(QStyle::SP_DialogSaveButton), "Сохранить");
        bar->addSeparator()->setProperty("Tag", 1);
        QAction* info = bar->addAction(s->standardIcon(QStyle::SP_MessageBoxInformation), "Инфо");
        info->setCheckable(true);
        info->setChecked(true);
        auto* zoom = new QToolButton;
        zoom->setIcon(s->standardIcon(QStyle::SP_ArrowUp));
        zoom->setPopupMode(QToolButton::MenuButtonPopup);
        zoom->setMenu(new QMenu(zoom));
        zoom->menu()->addAction("1:1");
        bar->addWidget(zoom);
        bar->addAction(s->standardIcon(QStyle::SP_TrashIcon), "Удалить")->setEnabled(false);
        setCentralWidget(new QTextEdit("Тестовое окно с панелью инструментов"));
        popup = new QMenu(this);
        popup->addAction(s->standardIcon(QStyle::SP_FileIcon), "Копировать")->setShortcut(QKeySequence("Ctrl+C"));
        popup->addAction("Вырезать")->setShortcut(QKeySequence("Ctrl+X"));
        popup->addAction("Вставить")->setEnabled(false);
        popup->addSeparator();
        QAction* checked = popup->addAction("Показывать точки");
        checked->setCheckable(true);
        checked->setChecked(true);
        popup->setDefaultAction(popup->addAction("Открыть файл"));
        popup->addMenu("Отчёт")->addAction("Сохранить...");
    }
    QToolBar* bar;
    QAction* open;
    QMenu* popup;
};

bool ShootState(const std::vector<std::pair<QWidget*, const char*>>& windows, TToolBarTestForm& test,
                const QString& outDir, const char* suffix) {
    bool ok = true;
    for (const auto& [window, name] : windows) {
        window->show();
        ok = Shoot(window, outDir + "/" + name + suffix) && ok;
        if (window != MainForm) window->hide();
    }
    test.show();
    Settle();
    test.bar->widgetForAction(test.open)->setAttribute(Qt::WA_UnderMouse, true);
    ok = Shoot(&test, outDir + "/toolbar-test" + suffix) && ok;
    test.bar->widgetForAction(test.open)->setAttribute(Qt::WA_UnderMouse, false);
    test.popup->adjustSize();
    test.popup->setActiveAction(test.popup->actions().first());
    ok = Shoot(test.popup, outDir + "/popup-menu-test" + suffix) && ok;
    test.hide();
    return ok;
}

}  // namespace

bool ShootFlatStyle(const QString& outDir) {
    const std::vector<std::pair<QWidget*, const char*>> windows = {
        {MainForm, "main"},          {ParamsForm, "settings"}, {AdvParamsForm, "settings-advanced"},
        {AboutForm, "about"},        {FormInfo, "instruction"}, {PreviewForm, "preview"},
        {HandsForm, "manual-orientation"}, {AutoForm, "run"},
    };
    TToolBarTestForm test;
    TFlatTheme& theme = MainForm->Theme();
    // On first: a window first shown while the style is on takes it.
    theme.SetActive(true);
    bool ok = ShootState(windows, test, outDir, "-flat.png");
    theme.SetActive(false);
    ok = ShootState(windows, test, outDir, "-plain.png") && ok;
    theme.SetActive(true);
    return ok;
}
