#pragma once
// A test form that holds a control of every kind the flat style paints,
// in the states a window shows them in: a menu bar, movable tool bars with
// buttons in every state, speed and bit buttons with their glyphs in each
// layout, panels, a rich edit, combo boxes enabled and disabled, and a
// pop-up menu. The tests and window_shots share it.
#include "theming/FlatTypes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <array>
#include <vector>

// A 16 x 16 glyph: a block of `color` with darker stripes, transparent
// around it.
inline QPixmap TestGlyph(QColor color) {
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (int y = 3; y < 13; ++y)
        for (int x = 2; x < 14; ++x) image.setPixelColor(x, y, (x + y) % 5 ? color : color.darker(150));
    return QPixmap::fromImage(image);
}

inline QIcon TestIcon(QColor color) { return QIcon(TestGlyph(color)); }

// A 16 x 16 glyph of one colour (rows 3 to 12, columns 2 to 13), so that
// the tests can tell which image was drawn.
inline QPixmap BlockGlyph(QColor color) {
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter(&image).fillRect(QRect(2, 3, 12, 10), color);
    return QPixmap::fromImage(image);
}

// An icon with images of its own for its modes: normal, disabled, active
// (hot, or held with the mouse) and "on" (down); an invalid colour leaves
// that image out.
inline QIcon StateIcon(QColor normal, QColor disabled, QColor active, QColor on) {
    QIcon icon(BlockGlyph(normal));
    if (disabled.isValid()) icon.addPixmap(BlockGlyph(disabled), QIcon::Disabled);
    if (active.isValid()) icon.addPixmap(BlockGlyph(active), QIcon::Active);
    if (on.isValid()) icon.addPixmap(BlockGlyph(on), QIcon::Normal, QIcon::On);
    return icon;
}

class TEveryControlForm : public QMainWindow {
public:
    TEveryControlForm() {
        setObjectName("EveryControlForm");
        resize(640, 460);
        CreateMenus();
        CreateToolBars();
        auto* central = new QWidget;
        auto* grid = new QGridLayout(central);
        CreateEditors();
        CreateButtons();
        panel = new QFrame;
        panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
        panel->setMinimumHeight(20);
        winPanel = new QFrame;
        winPanel->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
        winPanel->setMinimumHeight(20);
        group = new QGroupBox("Группа");
        auto* inGroup = new QVBoxLayout(group);
        groupCheck = new QCheckBox("В группе");
        inGroup->addWidget(groupCheck);
        int row = 0;
        for (QWidget* w : std::vector<QWidget*>{edit, flatEdit, combo, disabledCombo, editableCombo, check, grayed,
                                                radio, button, bitButton, speedButton})
            grid->addWidget(w, row++, 0);
        grid->addWidget(memo, 0, 1, 2, 1);
        grid->addWidget(richEdit, 2, 1, 3, 1);
        grid->addWidget(list, 5, 1, 2, 1);
        grid->addWidget(panel, 7, 1);
        grid->addWidget(winPanel, 8, 1);
        grid->addWidget(group, 9, 1, 2, 1);
        for (int i = 0; i < 4; ++i) {
            grid->addWidget(speedLayouts[i], 2 * i, 2, 2, 1);
            grid->addWidget(bitLayouts[i], 2 * i, 3, 2, 1);
        }
        grid->addWidget(disabledSpeed, 8, 2, 2, 1);
        grid->addWidget(disabledBit, 8, 3, 2, 1);
        setCentralWidget(central);
    }

    // The controls the flat style paints.
    std::vector<QWidget*> Controls() const {
        std::vector<QWidget*> controls{edit,      flatEdit,   memo,       richEdit,    combo,         disabledCombo,
                                       editableCombo, list,   check,      grayed,      radio,         button,
                                       bitButton, speedButton, disabledSpeed, disabledBit, panel,     winPanel,
                                       group,     groupCheck, toolBar,    captionBar};
        controls.insert(controls.end(), speedLayouts.begin(), speedLayouts.end());
        controls.insert(controls.end(), bitLayouts.begin(), bitLayouts.end());
        return controls;
    }

    // The tool bar buttons in every state: at rest, under the mouse,
    // pressed, checked, checked under the mouse, disabled, and the button
    // with images of its own under the mouse. The caption bar names the
    // state of each.
    void ShowToolBarStates(bool on) {
        for (QToolBar* bar : {toolBar, captionBar}) {
            const QList<QAction*> actions = bar->actions();
            const auto button = [&](int i) { return static_cast<QToolButton*>(bar->widgetForAction(actions[i])); };
            for (int hot : {1, 2, 5, 8}) {
                button(hot)->setAttribute(Qt::WA_UnderMouse, on);
                button(hot)->update();
            }
            button(2)->setDown(on);
        }
    }

    QMenu* fileMenu;
    QMenu* viewMenu;
    QAction* openFileAction;
    QToolBar* toolBar;
    QToolBar* captionBar;
    QAction* openAction;
    QAction* separator;
    QAction* downAction;
    QAction* disabledToolAction;
    QAction* stateAction;  // an icon with hot and disabled images of its own
    QLineEdit* edit;
    QLineEdit* flatEdit;
    QPlainTextEdit* memo;
    QTextEdit* richEdit;
    QComboBox* combo;
    QComboBox* disabledCombo;
    QComboBox* editableCombo;
    QListWidget* list;
    QCheckBox* check;
    QCheckBox* grayed;
    QRadioButton* radio;
    QPushButton* button;
    QPushButton* bitButton;
    QToolButton* speedButton;
    QToolButton* disabledSpeed;
    QPushButton* disabledBit;
    std::array<QToolButton*, 4> speedLayouts;  // by TButtonLayout
    std::array<QPushButton*, 4> bitLayouts;
    QFrame* panel;
    QFrame* winPanel;  // an outer and an inner bevel
    QGroupBox* group;
    QCheckBox* groupCheck;
    QMenu* popup;
    QAction* copyAction;
    QAction* checkedAction;
    QAction* disabledAction;
    QAction* defaultAction;

private:
    void CreateMenus() {
        menuBar()->setObjectName("MainMenu");
        fileMenu = menuBar()->addMenu("Файл");
        openFileAction = fileMenu->addAction(TestIcon(Qt::darkRed), "Открыть...");
        openFileAction->setShortcut(QKeySequence("Ctrl+O"));
        fileMenu->addAction(TestIcon(Qt::darkCyan), "Сохранить отчёт...");
        fileMenu->addSeparator();
        fileMenu->addAction("Выход");
        viewMenu = menuBar()->addMenu("Вид");
        QAction* info = viewMenu->addAction("Инфо");
        info->setCheckable(true);
        info->setChecked(true);

        popup = new QMenu(this);
        copyAction = popup->addAction(TestIcon(Qt::darkYellow), "Копировать");
        copyAction->setShortcut(QKeySequence("Ctrl+C"));
        popup->addSeparator();
        checkedAction = popup->addAction("Инфо");
        checkedAction->setCheckable(true);
        checkedAction->setChecked(true);
        disabledAction = popup->addAction(TestIcon(Qt::darkMagenta), "Удалить");
        disabledAction->setEnabled(false);
        defaultAction = popup->addAction("Открыть файл");
        popup->setDefaultAction(defaultAction);
        popup->addMenu("Отчёт")->addAction("Сохранить...");
    }

    // Two bands of the tool bar area: glyphs alone, and glyphs with the
    // captions under them. Buttons: at rest, hot, pressed, a separator with
    // its line, checked, checked and hot, disabled, a drop-down one and
    // one with hot and disabled images of its own.
    void CreateToolBars() {
        toolBar = FillToolBar(addToolBar("Инструменты"));
        toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        const QList<QAction*> actions = toolBar->actions();
        openAction = actions[0];
        separator = actions[3];
        downAction = actions[4];
        disabledToolAction = actions[6];
        stateAction = actions[8];
        addToolBarBreak();
        captionBar = FillToolBar(addToolBar("Состояния"));
        captionBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    }

    static QToolBar* FillToolBar(QToolBar* bar) {
        bar->addAction(TestIcon(Qt::darkRed), "Покой");
        bar->addAction(TestIcon(Qt::darkBlue), "Мышь");
        bar->addAction(TestIcon(Qt::darkGreen), "Нажата");
        bar->addSeparator()->setProperty("Tag", 1);
        for (const char* caption : {"Вкл.", "Вкл.+мышь"}) {
            QAction* checked = bar->addAction(TestIcon(Qt::darkCyan), caption);
            checked->setCheckable(true);
            checked->setChecked(true);
        }
        bar->addAction(TestIcon(Qt::darkMagenta), "Недоступна")->setEnabled(false);
        auto* dropDown = new QToolButton;
        dropDown->setIcon(TestIcon(Qt::darkYellow));
        dropDown->setText("Меню");
        dropDown->setPopupMode(QToolButton::MenuButtonPopup);
        dropDown->setMenu(new QMenu(dropDown));
        dropDown->menu()->addAction("1:1");
        QObject::connect(bar, &QToolBar::toolButtonStyleChanged, dropDown, &QToolButton::setToolButtonStyle);
        bar->addWidget(dropDown);
        bar->addAction(StateIcon(QColor(0, 0, 160), QColor(160, 0, 0), QColor(0, 160, 0), QColor()), "Свои");
        return bar;
    }

    void CreateEditors() {
        edit = new QLineEdit("M-34-37-А-а-1");
        flatEdit = new QLineEdit("без рамки");
        flatEdit->setFrame(false);
        memo = new QPlainTextEdit("Пояснения\nвторая строка");
        richEdit = new QTextEdit("<b>Инструкция</b>");
        combo = new QComboBox;
        combo->addItems({"TIF, BMP, JPG", "TIF"});
        disabledCombo = new QComboBox;
        disabledCombo->addItems({"BMP", "TIF"});
        disabledCombo->setEnabled(false);
        editableCombo = new QComboBox;
        editableCombo->setEditable(true);
        editableCombo->addItem("/home/operator/Сканы");
        list = new QListWidget;
        list->addItems({"M-34-37-А-а-1.tif", "M-34-37-А-а-2.tif"});
        check = new QCheckBox("Включая вложенные каталоги");
        check->setChecked(true);
        grayed = new QCheckBox("Частично");
        grayed->setTristate(true);
        grayed->setCheckState(Qt::PartiallyChecked);
        radio = new QRadioButton("СК 42");
        radio->setChecked(true);
    }

    void CreateButtons() {
        button = new QPushButton("Старт...");
        bitButton = new QPushButton(TestIcon(Qt::darkGreen), "Открыть");
        speedButton = new QToolButton;
        speedButton->setIcon(TestIcon(Qt::darkBlue));
        speedButton->setAutoRaise(true);
        speedButton->setCheckable(true);
        const char* captions[] = {"Слева", "Справа", "Сверху", "Снизу"};
        for (int i = 0; i < 4; ++i) {
            speedLayouts[i] = new QToolButton;
            speedLayouts[i]->setIcon(TestIcon(Qt::darkBlue));
            speedLayouts[i]->setText(captions[i]);
            speedLayouts[i]->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            speedLayouts[i]->setProperty("Layout", i);
            speedLayouts[i]->setMinimumSize(80, 44);
            bitLayouts[i] = new QPushButton(TestIcon(Qt::darkGreen), captions[i]);
            bitLayouts[i]->setProperty("Layout", i);
            bitLayouts[i]->setMinimumSize(80, 44);
        }
        disabledSpeed = new QToolButton;
        disabledSpeed->setIcon(TestIcon(Qt::darkBlue));
        disabledSpeed->setText("Недоступна");
        disabledSpeed->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        disabledSpeed->setEnabled(false);
        disabledBit = new QPushButton(TestIcon(Qt::darkGreen), "Недоступна");
        disabledBit->setEnabled(false);
    }
};
