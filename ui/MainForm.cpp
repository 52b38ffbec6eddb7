#include "ui/MainForm.h"

#include "batch/windows/ButtonGlyphs.h"
#include "batch/windows/WorkFrame.h"
#include "core/FileUtils.h"
#include "core/MessageTable.h"
#include "core/Settings.h"
#include "platform/qt/InterfaceFont.h"
#include "platform/qt/WholeTextHint.h"
#include "ui/CommandLine.h"
#include "ui/DirHistory.h"
#include "ui/ErrorBox.h"
#include "ui/FileMasks.h"
#include "ui/Hint.h"
#include "ui/Version.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <filesystem>

TMainForm* MainForm = nullptr;

namespace {

constexpr int kClientWidth = 611;
constexpr int kClientHeight = 377;

template <class Widget>
Widget* Named(Widget* w, const char* name, const char* statusTip = nullptr) {
    w->setObjectName(name);
    if (statusTip) w->setStatusTip(QString::fromUtf8(statusTip));
    return w;
}

}  // namespace

TMainForm::TMainForm(QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
    setObjectName("MainForm");
    setWindowTitle(kProductLine);
    setFont(InterfaceFont());
    CreateControls();
    HintWnd = new THint(this);
    workFrame_ = new TWorkFrame(*this);
    FillFilters();
    setAcceptDrops(true);
    ConnectHandlers();
    WatchLists();
    StartInCurrentDirectory();
    LoadSettings(this);
    setFixedSize(kClientWidth, kClientHeight);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(kClientWidth / 2, kClientHeight / 2));
}

TMainForm::~TMainForm() { delete workFrame_; }

// Directory lists start where the program was started, as the system's own
// directory lists do; the settings file then moves them to the directories
// of the last session when those still exist.
void TMainForm::StartInCurrentDirectory() {
    std::error_code error;
    const std::string current = std::filesystem::current_path(error).string();
    if (error || current.empty()) return;
    Guarded([&] {
        SetSourceDir(1, current);
        SetSourceDir(2, current);
    });
}

void TMainForm::CreateControls() {
    auto* central = new QWidget(this);
    auto* top = new QHBoxLayout;
    cmbDirList = Named(new QComboBox, "cmbDirList", "Текущий каталог, а также список каталогов, которые использовались ранее");
    cmbDirList->setEditable(true);
    cmbDirList->setInsertPolicy(QComboBox::NoInsert);
    // What the operator types is what opens: an inline completion would
    // turn a typed folder into a longer history entry that Enter then opens.
    cmbDirList->setCompleter(nullptr);
    // A long path is cut: its hint has it whole.
    ShowWholeTextInToolTip(cmbDirList, &QComboBox::editTextChanged);
    btnInfo = Named(new QToolButton, "btnInfo", "Включает/выключает пояснения");
    btnInfo->setCheckable(true);
    btnInfo->setAutoRaise(true);
    btnInfo->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    top->addWidget(cmbDirList, 1);
    top->addWidget(btnInfo);

    pgcMain = Named(new QTabWidget, "pgcMain");
    pgcMain->setDocumentMode(true);
    pgcMain->addTab(CreatePage1(), "Создание списка вручную");
    pgcMain->addTab(CreatePage2(), "Поиск файлов в каталогах");

    GroupBox3 = Named(new QGroupBox, "GroupBox3");
    memInfo = Named(new QPlainTextEdit, "memInfo", "Пояснения");
    memInfo->setReadOnly(true);
    memInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memInfo->setEnabled(false);
    btnSetup = Named(new QPushButton("Установки..."), "btnSetup", "Настройка параметров обработки файлов");
    auto* info = new QVBoxLayout(GroupBox3);
    info->addWidget(memInfo, 1);
    info->addWidget(btnSetup);
    // Wide enough for the explanation of the usual settings to show whole,
    // about five words a line.
    GroupBox3->setFixedWidth(190);

    auto* middle = new QHBoxLayout;
    middle->addWidget(pgcMain, 1);
    middle->addWidget(GroupBox3);

    btnHelp = Named(new QPushButton("О программе..."), "btnHelp", "Информация о программе и инструкция пользователя");
    btnStart = Named(new QPushButton("Старт..."), "btnStart", "Начать обработку");
    btnClose = Named(new QPushButton("Закрыть"), "btnClose", "Закрыть программу");
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(btnHelp);
    bottom->addStretch(1);
    bottom->addWidget(btnStart);
    bottom->addWidget(btnClose);

    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(4, 4, 4, 2);
    column->addLayout(top);
    column->addLayout(middle, 1);
    column->addLayout(bottom);
    setCentralWidget(central);
    sbrMain = Named(statusBar(), "sbrMain");
    sbrMain->setSizeGripEnabled(false);  // the window has a fixed size
}

namespace {

// The drive, directory and file lists of a page, linked, in the first two
// columns of the page group's grid.
template <class Drive, class Dirs, class Files>
QGridLayout* FolderGrid(QGroupBox* group, Drive* drive, Dirs* dirs, Files* files) {
    dirs->SetFileList(files);
    auto* grid = new QGridLayout(group);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(3);
    grid->addWidget(drive, 0, 0);
    grid->addWidget(dirs, 1, 0);
    grid->addWidget(files, 0, 1, 2, 1);
    return grid;
}

QWidget* Page(QWidget* page, QGroupBox* group) {
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(2, 2, 2, 2);
    column->addWidget(group);
    return page;
}

}  // namespace

QWidget* TMainForm::CreatePage1() {
    tshCreateList = Named(new QWidget, "tshCreateList");
    GroupBox1 = Named(new QGroupBox("Файлы для ориентирования:"), "GroupBox1");
    drvSrc1 = Named(new TDriveComboBox, "drvSrc1", "Логические диски");
    dirSrc1 = Named(new TDirectoryListBox, "dirSrc1", "Список каталогов");
    flbSrc1Files = Named(new TFileListBox, "flbSrc1Files", "Список файлов в текущем каталоге");
    btnAdd = Named(new QToolButton, "btnAdd", "Выбирает выделенные файлы для обработки");
    // A glyph of the size of the other buttons' text and a frame at rest:
    // the Qt arrow of a flat tool button was a 4 x 8 pixel mark that showed
    // no button until the mouse was over it.
    btnAdd->setIcon(ButtonGlyphIcon(TButtonGlyph::AddFiles));
    btnAdd->setIconSize(QSize(kButtonGlyphSize, kButtonGlyphSize));
    lbxSelList = Named(new TDragListBox, "lbxSelList",
                       "Список файлов для обработки, для удаления выделенных элементов нажмите Del");
    lbxSelList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lbxSelList->setDragEnabled(true);
    cmbFilter1 = Named(new QComboBox, "cmbFilter1", "Фильтр задающий тип файлов отображаемых в списке");
    btnSelectAll = Named(new QPushButton("Выделить все"), "btnSelectAll",
                         "Выделяет все файлы в списке файлов текущего каталога");
    btnClearList = Named(new QPushButton("Очистить"), "btnClearList", "Очищает список файлов для обработки");
    btnPreview1 = Named(new QPushButton("Просмотр..."), "btnPreview1");

    QGridLayout* grid = FolderGrid(GroupBox1, drvSrc1, dirSrc1, flbSrc1Files);
    grid->addWidget(btnAdd, 0, 2, 2, 1);
    grid->addWidget(lbxSelList, 0, 3, 3, 1);
    grid->addWidget(cmbFilter1, 2, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnSelectAll);
    buttons->addWidget(btnClearList);
    buttons->addStretch(1);
    buttons->addWidget(btnPreview1);
    grid->addLayout(buttons, 3, 0, 1, 4);
    // The file names need the room more than the folder names.
    grid->setColumnStretch(0, 4);
    grid->setColumnStretch(1, 5);
    grid->setColumnStretch(3, 4);
    return Page(tshCreateList, GroupBox1);
}

QWidget* TMainForm::CreatePage2() {
    tshFindInFolders = Named(new QWidget, "tshFindInFolders");
    GroupBox2 = Named(new QGroupBox("Каталог поиска файлов"), "GroupBox2");
    drvSrc2 = Named(new TDriveComboBox, "drvSrc2", "Логические диски");
    dirSrc2 = Named(new TDirectoryListBox, "dirSrc2", "Список каталогов");
    flbSrc2Files = Named(new TFileListBox, "flbSrc2Files", "Список файлов в текущем каталоге");
    cmbFilter2 = Named(new QComboBox, "cmbFilter2", "Фильтр задающий типы файлов, которые будет отобраны при поиске");
    chbIncludeSubDir = Named(new QCheckBox("Включая вложенные каталоги"), "chbIncludeSubDir",
                             "Включает поиск файлов также в подкаталогах");
    btnPreview2 = Named(new QPushButton("Просмотр..."), "btnPreview2");

    QGridLayout* grid = FolderGrid(GroupBox2, drvSrc2, dirSrc2, flbSrc2Files);
    grid->addWidget(cmbFilter2, 2, 1);
    grid->addWidget(chbIncludeSubDir, 2, 0);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnPreview2);
    grid->addLayout(buttons, 3, 0, 1, 2);
    return Page(tshFindInFolders, GroupBox2);
}

void TMainForm::FillFilters() {
    for (int i = 0; i < kFileMaskCount; ++i) {
        const QString text = QString::fromStdString(FileMaskText(i));
        cmbFilter1->addItem(text, QString::fromUtf8(FileMasks[i].Mask));
        cmbFilter2->addItem(text, QString::fromUtf8(FileMasks[i].Mask));
    }
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    Guarded([&] {
        SetFlatStyleActive(FlatStyle);
        UpdateInfo();
        // A restored window is shown again: the command line is applied once.
        if (!commandLineApplied_) {
            commandLineApplied_ = true;
            ApplyCommandLine(ProgramArguments());
        }
    });
}

void TMainForm::closeEvent(QCloseEvent* event) {
    if (running_) {
        // Saving and quitting under a running batch would pull the windows
        // from under it: ask it to stop and close once it has ended.
        RequestStop();
        closeAfterRun_ = true;
        event->ignore();
        return;
    }
    HintWnd->HideHint();
    // Saving may wait for another instance's lock on the file with the
    // window's events running: nothing may be started meanwhile.
    setEnabled(false);
    settingsSaved_ = SaveSettings(this);
    closed_ = true;
    event->accept();
    QCoreApplication::quit();
}

void TMainForm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void TMainForm::FormActivate() {
    try {
        flbSrc1Files->Update();
        flbSrc2Files->Update();
    } catch (...) {
        // A folder that vanished simply lists nothing.
    }
}

void TMainForm::RunBatch() {
    if (workFrame_) workFrame_->Start();
}

void TMainForm::btnStartClick() {
    previewOnly_ = false;
    btnStart->setEnabled(false);
    btnSetup->setEnabled(false);
    running_ = true;
    try {
        RunBatch();
    } catch (...) {
        FinishRun();
        throw;
    }
    FinishRun();
}

void TMainForm::FinishRun() {
    running_ = false;
    btnStart->setEnabled(true);
    btnSetup->setEnabled(true);
    std::vector<std::string> history = DirHistory();
    AddToDirHistory(history, ActiveDirList()->Directory(), MaxSaveDirs);
    const QString text = cmbDirList->currentText();
    SetDirHistory(history);
    cmbDirList->setEditText(text);
    if (closeAfterRun_) QTimer::singleShot(0, this, &QWidget::close);
}
