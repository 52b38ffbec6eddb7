#pragma once
// A test form that holds a control of every kind the flat style paints,
// in the states a window shows them in, plus a pop-up menu and a tool bar.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <vector>

inline QIcon TestIcon(QColor color) {
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (int y = 3; y < 13; ++y)
        for (int x = 2; x < 14; ++x) image.setPixelColor(x, y, (x + y) % 5 ? color : color.darker(150));
    return QIcon(QPixmap::fromImage(image));
}

class TEveryControlForm : public QMainWindow {
public:
    TEveryControlForm() {
        setObjectName("EveryControlForm");
        resize(420, 330);
        auto* central = new QWidget;
        auto* grid = new QGridLayout(central);
        edit = new QLineEdit("M-34-37-А-а-1");
        flatEdit = new QLineEdit("без рамки");
        flatEdit->setFrame(false);
        memo = new QPlainTextEdit("Пояснения\nвторая строка");
        richEdit = new QTextEdit("<b>Инструкция</b>");
        combo = new QComboBox;
        combo->addItems({"TIF, BMP, JPG", "TIF"});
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
        button = new QPushButton("Старт...");
        bitButton = new QPushButton(TestIcon(Qt::darkGreen), "Открыть");
        speedButton = new QToolButton;
        speedButton->setIcon(TestIcon(Qt::darkBlue));
        speedButton->setAutoRaise(true);
        speedButton->setCheckable(true);
        panel = new QFrame;
        panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
        panel->setMinimumHeight(20);
        group = new QGroupBox("Группа");
        auto* inGroup = new QVBoxLayout(group);
        groupCheck = new QCheckBox("В группе");
        inGroup->addWidget(groupCheck);
        int row = 0;
        for (QWidget* pair : std::vector<QWidget*>{edit, flatEdit, combo, editableCombo, check, grayed, radio, button,
                                                   bitButton, speedButton})
            grid->addWidget(pair, row++, 0);
        grid->addWidget(memo, 0, 1, 3, 1);
        grid->addWidget(richEdit, 3, 1, 2, 1);
        grid->addWidget(list, 5, 1, 2, 1);
        grid->addWidget(panel, 7, 1);
        grid->addWidget(group, 8, 1, 2, 1);
        setCentralWidget(central);

        toolBar = addToolBar("Инструменты");
        toolBar->setMovable(false);
        openAction = toolBar->addAction(TestIcon(Qt::darkRed), "Открыть");
        separator = toolBar->addSeparator();
        separator->setProperty("Tag", 1);
        downAction = toolBar->addAction(TestIcon(Qt::darkCyan), "Показать");
        downAction->setCheckable(true);
        downAction->setChecked(true);

        popup = new QMenu(this);
        copyAction = popup->addAction(TestIcon(Qt::darkYellow), "Копировать");
        copyAction->setShortcut(QKeySequence("Ctrl+C"));
        popup->addSeparator();
        checkedAction = popup->addAction("Инфо");
        checkedAction->setCheckable(true);
        checkedAction->setChecked(true);
        disabledAction = popup->addAction(TestIcon(Qt::darkMagenta), "Удалить");
        disabledAction->setEnabled(false);
    }

    // The controls the flat style paints.
    std::vector<QWidget*> Controls() const {
        return {edit, flatEdit, memo, richEdit, combo, editableCombo, list, check, grayed, radio,
                button, bitButton, speedButton, panel, group, groupCheck, toolBar};
    }

    QLineEdit* edit;
    QLineEdit* flatEdit;
    QPlainTextEdit* memo;
    QTextEdit* richEdit;
    QComboBox* combo;
    QComboBox* editableCombo;
    QListWidget* list;
    QCheckBox* check;
    QCheckBox* grayed;
    QRadioButton* radio;
    QPushButton* button;
    QPushButton* bitButton;
    QToolButton* speedButton;
    QFrame* panel;
    QGroupBox* group;
    QCheckBox* groupCheck;
    QToolBar* toolBar;
    QAction* openAction;
    QAction* separator;
    QAction* downAction;
    QMenu* popup;
    QAction* copyAction;
    QAction* checkedAction;
    QAction* disabledAction;
};
