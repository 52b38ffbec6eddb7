// TPreviewForm: the window's components, its panels and the settings they
// keep, keys, drops from the desktop, showing and closing.
#include "ui/PreviewForm.h"

#include "core/Settings.h"
#include "platform/qt/CutLabel.h"
#include "platform/qt/DroppedFiles.h"
#include "platform/qt/InterfaceFont.h"
#include "platform/qt/WholeTextHint.h"
#include "platform/qt/WidgetNames.h"
#include "raster/Raster.h"
#include "raster/view/RasterView.h"
#include "ui/ErrorBox.h"
#include "ui/FileListControls.h"
#include "ui/FileMasks.h"
#include "ui/Hint.h"
#include "ui/MainForm.h"
#include "ui/PreviewFileList.h"
#include "ui/PreviewInfoGrid.h"
#include "ui/PreviewMessages.h"
#include "ui/PreviewSort.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <filesystem>

TPreviewForm* PreviewForm = nullptr;

namespace {

constexpr int kFormWidth = 700;
constexpr int kFormHeight = 518;
constexpr int kTopStripHeight = 24;
constexpr int kGridRows = 26;
// The least widths of the raster panel and of the file and info columns.
constexpr int kRasterMinWidth = 70;
constexpr int kColumnMinWidth = 50;

QWidget* Panel(const char* name) { return Named(new QWidget, name); }

// A panel's column of children without margins.
QVBoxLayout* Column(QWidget* panel) {
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

QWidget* PanelWith(const char* name, QWidget* child) {
    QWidget* panel = Panel(name);
    Column(panel)->addWidget(child);
    return panel;
}

QSplitter* Splitter(const char* name, Qt::Orientation orientation) {
    auto* splitter = Named(new QSplitter(orientation), name);
    splitter->setChildrenCollapsible(false);
    return splitter;
}

QToolButton* Button(const char* name, const char* hint, QStyle::StandardPixmap glyph) {
    auto* button = Named(new QToolButton, name, hint);
    button->setIcon(QApplication::style()->standardIcon(glyph));
    button->setAutoRaise(true);
    return button;
}

// A magnifying glass with "+" or "-" in it, the zoom buttons' glyph.
QIcon MagnifierIcon(bool plus) {
    QPixmap glyph(16, 16);
    glyph.fill(Qt::transparent);
    QPainter painter(&glyph);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(40, 40, 40), 1.6));
    painter.drawEllipse(QRectF(1.5, 1.5, 9, 9));
    painter.drawLine(QPointF(4, 6), QPointF(8, 6));
    if (plus) painter.drawLine(QPointF(6, 4), QPointF(6, 8));
    painter.setPen(QPen(QColor(40, 40, 40), 2.6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(10, 10), QPointF(14, 14));
    return QIcon(glyph);
}

QToolButton* FlatToggle(const char* name, const char* hint, QStyle::StandardPixmap glyph) {
    QToolButton* button = Button(name, hint, glyph);
    button->setCheckable(true);
    button->setChecked(true);
    return button;
}

// Two widths that lie side by side within `room` pixels: as they are when
// they fit, else both shrunk in their proportion (each at least
// kColumnMinWidth).
void FitSideBySide(int32_t& first, int32_t& second, int room) {
    const int64_t sum = int64_t{first} + second;
    if (sum <= room) return;
    const int64_t shrunk = std::max<int64_t>(room, 2 * kColumnMinWidth);
    const int64_t firstShare = std::clamp<int64_t>(first * shrunk / sum, kColumnMinWidth, shrunk - kColumnMinWidth);
    first = static_cast<int32_t>(firstShare);
    second = static_cast<int32_t>(shrunk - firstShare);
}

}  // namespace

TPreviewForm::TPreviewForm(QWidget* parent) : QWidget(parent, Qt::Window) { FormCreate(); }

TPreviewForm::~TPreviewForm() { QCoreApplication::instance()->removeEventFilter(this); }

void TPreviewForm::FormCreate() {
    setObjectName(QStringLiteral("PreviewForm"));
    setWindowTitle(QString::fromUtf8(previewtext::kCaption));
    setFont(InterfaceFont());
    CreateControls();
    CreateMenu();
    HintWnd = new THint(this);
    for (int i = 1; i <= 4; ++i)
        cmbFilter->addItem(QString::fromStdString(FileMaskText(i)), QString::fromUtf8(FileMasks[i].Mask));
    SetSortItems(kDirectorySortModes);
    setAcceptDrops(true);
    openPause_ = new QTimer(this);
    openPause_->setSingleShot(true);
    openPause_->setInterval(kSelectionPauseMs);
    ConnectHandlers();
    resize(kFormWidth, kFormHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    RestorePanels();
    // The form sees the keys of its controls first (key preview).
    QCoreApplication::instance()->installEventFilter(this);
}

void TPreviewForm::CreateControls() {
    auto* root = Column(this);
    sptRight = Splitter("sptRight", Qt::Horizontal);
    pnlRaster = Panel("pnlRaster");
    rasterView_ = Named(new TRasterView, "RasterView");
    Column(pnlRaster)->addWidget(rasterView_);
    sptRight->addWidget(pnlRaster);
    sptRight->addWidget(CreateRightPanel());
    sptRight->setStretchFactor(0, 1);
    sptRight->setStretchFactor(1, 0);

    pnlControls = Panel("pnlControls");
    auto* buttons = new QHBoxLayout(pnlControls);
    buttons->setContentsMargins(4, 2, 4, 2);
    btnZoomOut = Button("btnZoomOut", "Уменьшить", QStyle::SP_CustomBase);
    btnZoomIn = Button("btnZoomIn", "Увеличить", QStyle::SP_CustomBase);
    btnZoomOut->setIcon(MagnifierIcon(false));
    btnZoomIn->setIcon(MagnifierIcon(true));
    btnPrevFile = Button("btnPrevFile", "Предыдущий файл", QStyle::SP_ArrowUp);
    btnNextFile = Button("btnNextFile", "Следующий файл", QStyle::SP_ArrowDown);
    btnPrevGrnd = Button("btnPrevGrnd", "Предыдущая опорная точка", QStyle::SP_MediaSeekBackward);
    btnNextGrnd = Button("btnNextGrnd", "Следующая опорная точка", QStyle::SP_MediaSeekForward);
    btnPrevGrnd->setEnabled(false);
    btnNextGrnd->setEnabled(false);
    btnToList = Named(new QPushButton("В список"), "btnToList", "Добавляет файл в список для обработки");
    btnClose = Named(new QPushButton("Закрыть"), "btnClose", "Закрыть окно");
    for (QWidget* w : {static_cast<QWidget*>(btnZoomOut), static_cast<QWidget*>(btnZoomIn)}) buttons->addWidget(w);
    buttons->addSpacing(8);
    buttons->addWidget(btnPrevFile);
    buttons->addWidget(btnNextFile);
    buttons->addSpacing(8);
    buttons->addWidget(btnPrevGrnd);
    buttons->addWidget(btnNextGrnd);
    buttons->addStretch(1);
    buttons->addWidget(btnToList);
    buttons->addWidget(btnClose);

    sbPreview = Named(new QStatusBar, "sbPreview");
    sbPreview->setSizeGripEnabled(true);
    // The folder's path, of any length: cut in the middle, never widening
    // the window.
    statusText_ = new TCutLabel;
    sbPreview->addWidget(statusText_, 1);

    root->addWidget(sptRight, 1);
    root->addWidget(pnlControls);
    root->addWidget(sbPreview);
}

QWidget* TPreviewForm::CreateRightPanel() {
    pnlRight = Panel("pnlRight");
    pnlTop = Panel("pnlTop");
    pnlTop->setFixedHeight(kTopStripHeight);
    btnDirs = FlatToggle("btnDirs", "Вкл/выкл список каталогов", QStyle::SP_DirIcon);
    btnInfo = FlatToggle("btnInfo", "Вкл/выкл отображение инфо", QStyle::SP_FileDialogInfoView);
    btnDirs->setParent(pnlTop);
    btnInfo->setParent(pnlTop);
    sptInfo = Splitter("sptInfo", Qt::Horizontal);
    sptInfo->addWidget(CreateFileColumn());
    sptInfo->addWidget(CreateInfoColumn());
    sptInfo->setStretchFactor(0, 1);
    sptInfo->setStretchFactor(1, 0);
    auto* column = Column(pnlRight);
    column->addWidget(pnlTop);
    column->addWidget(sptInfo, 1);
    return pnlRight;
}

QWidget* TPreviewForm::CreateFileColumn() {
    pnlFileCtrl = Panel("pnlFileCtrl");
    sptDirs = Splitter("sptDirs", Qt::Vertical);
    drvView = Named(new TDriveComboBox, "drvView", "Логические диски");
    pnlDrive = PanelWith("pnlDrive", drvView);
    dirView = Named(new TDirectoryListBox, "dirView", "Список каталогов");
    pnlDirs = Panel("pnlDirs");
    Column(pnlDirs)->addWidget(pnlDrive);
    pnlDirs->layout()->addWidget(dirView);

    cmbSort = Named(new QComboBox, "cmbSort", "Режим сортировки файлов в списке");
    // The modes are longer than the file column is wide: the list that
    // drops down shows them whole, and the box's tool tip the chosen one
    // (the status bar keeps the box's hint).
    ShowWholeTextInToolTip(cmbSort, &QComboBox::currentTextChanged);
    pnlSort = PanelWith("pnlSort", cmbSort);
    lbxFiles = Named(new QListView, "lbxFiles");
    files_ = new TPreviewFileModel(this);
    lbxFiles->setModel(files_);
    lbxFiles->setItemDelegate(new TPreviewItemDelegate(lbxFiles));
    lbxFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lbxFiles->setUniformItemSizes(true);
    lbxFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lbxFiles->setMouseTracking(true);
    lbxFiles->viewport()->installEventFilter(this);
    lblSelInfo = Named(new QLabel, "lblSelInfo");
    lblSelInfo->setAlignment(Qt::AlignCenter);
    lblSelInfo->setWordWrap(true);
    pnlSelInfo = PanelWith("pnlSelInfo", lblSelInfo);
    cmbFilter = Named(new QComboBox, "cmbFilter", "Фильтр задающий тип файлов отображаемых в списке");
    pnlFilter = PanelWith("pnlFilter", cmbFilter);
    auto* files = Panel("pnlFiles");
    auto* list = Column(files);
    list->addWidget(pnlSort);
    list->addWidget(lbxFiles, 1);
    list->addWidget(pnlSelInfo);
    list->addWidget(pnlFilter);

    sptDirs->addWidget(pnlDirs);
    sptDirs->addWidget(files);
    sptDirs->setStretchFactor(0, 0);
    sptDirs->setStretchFactor(1, 1);
    Column(pnlFileCtrl)->addWidget(sptDirs);
    pnlFileCtrl->installEventFilter(this);
    pnlTop->installEventFilter(this);
    return pnlFileCtrl;
}

QWidget* TPreviewForm::CreateInfoColumn() {
    pnlInfo = Panel("pnlInfo");
    sptInfo2 = Splitter("sptInfo2", Qt::Vertical);
    grdInfo = Named(new QTableWidget(kGridRows, 2), "grdInfo", "Информация о выбраном файле");
    grdInfo->horizontalHeader()->hide();
    grdInfo->verticalHeader()->hide();
    grdInfo->verticalHeader()->setDefaultSectionSize(QFontMetrics(font()).height() + 4);
    grdInfo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdInfo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A caption cut short keeps what tells the rows apart ("Т… 3  X",
    // "Ш…, см"), a value its start and its end ("M-34…-а-2"); the hint has
    // the text whole (ui/PreviewInfoGrid.h). One line a cell: wrapped, a
    // caption would show its first word.
    grdInfo->setItemDelegate(new TInfoGridDelegate(grdInfo));
    grdInfo->setWordWrap(false);
    grdInfo->setTextElideMode(Qt::ElideMiddle);
    grdInfo->viewport()->installEventFilter(this);
    pnlGrid = PanelWith("pnlGrid", grdInfo);
    edtLogInfo = Named(new QPlainTextEdit, "edtLogInfo", "Ход выполнения");
    edtLogInfo->setReadOnly(true);
    edtLogInfo->setLineWrapMode(QPlainTextEdit::NoWrap);
    edtLogInfo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edtLogInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pnlRstrInfo = PanelWith("pnlRstrInfo", edtLogInfo);
    sptInfo2->addWidget(pnlGrid);
    sptInfo2->addWidget(pnlRstrInfo);
    sptInfo2->setStretchFactor(0, 1);
    sptInfo2->setStretchFactor(1, 0);
    Column(pnlInfo)->addWidget(sptInfo2);
    pnlInfo->installEventFilter(this);
    return pnlInfo;
}

void TPreviewForm::CreateMenu() {
    pmnFilesOp = Named(new QMenu(this), "pmnFilesOp");
    const auto add = [this](const char* name, const char* text) {
        QAction* action = pmnFilesOp->addAction(QString::fromUtf8(text));
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    nCut = add("nCut", "Вырезать");
    nCopy = add("nCopy", "Копировать");
    nPaste = add("nPaste", "Вставить");
    nDelete = add("nDelete", "Удалить");
    pmnFilesOp->addSeparator();
    nOpen = add("nOpen", "Открыть");
    pmnFilesOp->addSeparator();
    nCreateRep = add("nCreateRep", "Создать отчет");
}

void TPreviewForm::ConnectHandlers() {
    const auto on = [this](auto* sender, auto signal, void (TPreviewForm::*handler)()) {
        connect(sender, signal, this, [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
    };
    on(btnZoomIn, &QToolButton::clicked, &TPreviewForm::btnZoomInClick);
    on(btnZoomOut, &QToolButton::clicked, &TPreviewForm::btnZoomOutClick);
    on(btnNextFile, &QToolButton::clicked, &TPreviewForm::btnNextFileClick);
    on(btnPrevFile, &QToolButton::clicked, &TPreviewForm::btnPrevFileClick);
    on(btnNextGrnd, &QToolButton::clicked, &TPreviewForm::btnNextGrndClick);
    on(btnPrevGrnd, &QToolButton::clicked, &TPreviewForm::btnPrevGrndClick);
    on(btnToList, &QPushButton::clicked, &TPreviewForm::btnToListClick);
    on(btnDirs, &QToolButton::clicked, &TPreviewForm::btnDirsClick);
    on(btnInfo, &QToolButton::clicked, &TPreviewForm::btnInfoClick);
    on(cmbSort, &QComboBox::currentIndexChanged, &TPreviewForm::cmbSortChange);
    on(cmbFilter, &QComboBox::currentIndexChanged, &TPreviewForm::cmbFilterChange);
    on(drvView, &QComboBox::activated, &TPreviewForm::drvViewChange);
    on(nCut, &QAction::triggered, &TPreviewForm::nCutClick);
    on(nCopy, &QAction::triggered, &TPreviewForm::nCopyClick);
    on(nPaste, &QAction::triggered, &TPreviewForm::nPasteClick);
    on(nDelete, &QAction::triggered, &TPreviewForm::nDeleteClick);
    on(nOpen, &QAction::triggered, &TPreviewForm::nOpenClick);
    on(nCreateRep, &QAction::triggered, &TPreviewForm::nCreateRepClick);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    dirView->OnChange = [this] { dirViewChange(); };
    connect(lbxFiles->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (!selecting_) Guarded([this] { ListCurrentChanged(); });
    });
    connect(openPause_, &QTimer::timeout, this, [this] { Guarded([this] { OpenCurrentEntry(); }); });
    connect(lbxFiles->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { Guarded([this] { UpdateStatus(); }); });
}

// ---- Panels and the settings they keep -------------------------------------------

void TPreviewForm::RestorePanels() {
    // The panels fit the screen the window shows on (the sizes may come
    // from a larger one): the file and info columns lie side by side at the
    // right, so their widths together, with the splitters' handles and the
    // raster panel's least width, are at most the screen's; each height is
    // at most the screen's, as the two lie in different columns.
    if (const QScreen* screen = this->screen()) {
        const QSize room = screen->availableGeometry().size();
        FitSideBySide(PreviewFileCntrPnlWidth, PreviewInfoPnlWidth,
                      room.width() - kRasterMinWidth - sptRight->handleWidth() - sptInfo->handleWidth());
        for (int32_t* height : {&PreviewDirsPnlHeight, &PreviewLogInfoPnlHeight})
            *height = std::min(*height, room.height());
    }
    sptInfo->setSizes({PreviewFileCntrPnlWidth, PreviewInfoPnlWidth});
    sptDirs->setSizes({PreviewDirsPnlHeight, kFormHeight});
    sptInfo2->setSizes({kFormHeight, PreviewLogInfoPnlHeight});
    btnInfo->setChecked(PreviewInfoPnlVisible);
    btnInfoClick();
    if (PreviewWindowState == 2) setWindowState(windowState() | Qt::WindowMaximized);
}

// A hidden panel keeps the size it had when it was last shown.
void TPreviewForm::SavePanels() {
    if (pnlFileCtrl->isVisible()) PreviewFileCntrPnlWidth = pnlFileCtrl->width();
    if (pnlInfo->isVisible()) PreviewInfoPnlWidth = pnlInfo->width();
    if (pnlDirs->isVisible()) PreviewDirsPnlHeight = pnlDirs->height();
    if (pnlRstrInfo->isVisible()) PreviewLogInfoPnlHeight = pnlRstrInfo->height();
    PreviewInfoPnlVisible = btnInfo->isChecked();
    PreviewWindowState = isMaximized() ? 2 : 0;
}

void TPreviewForm::btnInfoClick() {
    const bool shown = btnInfo->isChecked();
    if (pnlFileCtrl->isVisible()) PreviewFileCntrPnlWidth = pnlFileCtrl->width();
    if (pnlInfo->isVisible()) PreviewInfoPnlWidth = pnlInfo->width();
    pnlInfo->setVisible(shown);
    int right = PreviewFileCntrPnlWidth;
    if (shown) right += PreviewInfoPnlWidth + sptInfo->handleWidth();
    sptInfo->setSizes({PreviewFileCntrPnlWidth, shown ? PreviewInfoPnlWidth : 0});
    const int total = std::max(sptRight->width(), kFormWidth);
    sptRight->setSizes({std::max(total - right - sptRight->handleWidth(), 1), right});
    SetMinimumSizes();
    pnlFileCtrlResize();
}

void TPreviewForm::SetMinimumSizes() {
    const int rightMin = 70 + (btnInfo->isChecked() ? pnlInfo->minimumWidth() : 0);
    pnlRight->setMinimumWidth(rightMin);
    pnlRaster->setMinimumWidth(kRasterMinWidth);
    pnlFileCtrl->setMinimumWidth(kColumnMinWidth);
    pnlInfo->setMinimumWidth(kColumnMinWidth);
    pnlDirs->setMinimumHeight(std::min(130, PreviewDirsPnlHeight));
}

void TPreviewForm::pnlFileCtrlResize() {
    const int fileWidth = pnlFileCtrl->isVisible() ? pnlFileCtrl->width() : PreviewFileCntrPnlWidth;
    btnInfo->move(pnlTop->width() - btnInfo->width() - 5, 0);
    const int x = btnInfo->isChecked() ? fileWidth - btnDirs->width() - 5
                                       : fileWidth - btnDirs->width() - btnInfo->width() - 10;
    btnDirs->move(std::max(x, 0), 0);
}

// btnDirs down exactly in directory mode, shown only when the caller lets the
// operator browse; the filter belongs to directory mode.
void TPreviewForm::ApplyModeControls(bool browseDirs) {
    btnDirs->setChecked(!resultMode_);
    pnlDirs->setVisible(btnDirs->isChecked());
    btnDirs->setVisible(browseDirs);
    pnlFilter->setVisible(!resultMode_);
}

std::string TPreviewForm::StatusText() const { return statusText_->text().toStdString(); }

// ---- Window events -------------------------------------------------------------

bool TPreviewForm::event(QEvent* event) {
    // Control hints go to the status bar (automatic hint display).
    if (event->type() == QEvent::StatusTip) {
        sbPreview->showMessage(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QWidget::event(event);
}

void TPreviewForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    rasterView_->setFocus();
    pnlFileCtrlResize();
    RestoreNormalGeometry();
}

void TPreviewForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    NoteNormalGeometry();
}

void TPreviewForm::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    NoteNormalGeometry();
}

namespace {
constexpr Qt::WindowStates kNotNormal = Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen;
}  // namespace

// Every change of the normal geometry counts (the operator's, or the
// program's own resize), except what the platform does while the window
// comes back from being maximised or minimised.
void TPreviewForm::NoteNormalGeometry() {
    if (!restoringGeometry_ && !(windowState() & kNotNormal)) normalGeometry_ = geometry();
}

void TPreviewForm::RestoreNormalGeometry() {
    if (normalGeometry_.isValid() && !(windowState() & kNotNormal) && geometry() != normalGeometry_)
        setGeometry(normalGeometry_);
}

void TPreviewForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Back from maximised or minimised (by the operator, or by the run's
    // hand-over), the window takes the size the operator gave it again,
    // whatever size the platform hands it meanwhile.
    if (event->type() == QEvent::WindowStateChange &&
        (static_cast<QWindowStateChangeEvent*>(event)->oldState() & kNotNormal) && !(windowState() & kNotNormal)) {
        restoringGeometry_ = true;
        QTimer::singleShot(0, this, [this] {
            restoringGeometry_ = false;
            RestoreNormalGeometry();
        });
    }
    // Files come and go while the window is elsewhere: the directory is read
    // again whenever the window is activated.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && ready_ && !resultMode_)
        Guarded([this] { ListDirectory(); });
}

void TPreviewForm::closeEvent(QCloseEvent* event) {
    // The file being opened is closed by the open's own end.
    if (opening_) {
        closeAfterOpen_ = true;
        event->ignore();
        return;
    }
    Guarded([this] {
        SavePanels();
        HintWnd->HideHint();
        rasterView_->Raster().Close();
        if (!MainForm) return;
        if (MainForm->PreviewOnly())
            MainForm->close();  // which ends the program
        else
            MainForm->showNormal();
    });
    event->accept();
}

bool TPreviewForm::FormKeyDown(int key, Qt::KeyboardModifiers shift) {
    const bool keypad = shift & Qt::KeypadModifier;
    switch (key) {
        case Qt::Key_Delete: nDeleteClick(); return false;
        case Qt::Key_Escape: close(); return true;
        case Qt::Key_Up:
        case Qt::Key_Down: {
            // With Ctrl or Shift: the list's own step, a step of a selection
            // (ListCurrentChanged), wherever the focus is in the window.
            if (shift & (Qt::ControlModifier | Qt::ShiftModifier)) {
                if (focusWidget() == lbxFiles) return false;
                StepListSelection(key, shift);
                return true;
            }
            if (key == Qt::Key_Down)
                btnNextFileClick();
            else
                btnPrevFileClick();
            // The list would move its own current entry a second time.
            return focusWidget() == lbxFiles;
        }
        case Qt::Key_Plus:
            if (keypad) btnZoomInClick();
            return false;
        case Qt::Key_Minus:
            if (keypad) btnZoomOutClick();
            return false;
        default: return false;
    }
}

// The key goes to the list as if it had the focus: the list steps its
// current entry and its selection as it does for its own keys.
void TPreviewForm::StepListSelection(int key, Qt::KeyboardModifiers shift) {
    NoteListInput(shift, key);
    QKeyEvent step(QEvent::KeyPress, key, shift);
    QCoreApplication::sendEvent(lbxFiles, &step);
}

bool TPreviewForm::PutAsideWhileOpening(QObject* watched, QEvent* event) {
    if (!watched->isWidgetType()) return false;
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (!opening_) return false;
            // Its release is put aside too, whenever it comes.
            swallowedButtons_ |= static_cast<QMouseEvent*>(event)->button();
            return true;
        case QEvent::MouseButtonRelease: {
            const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
            if (!(swallowedButtons_ & button)) return false;
            swallowedButtons_ &= ~button;
            return true;
        }
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop: return opening_;
        default: return false;
    }
}

bool TPreviewForm::eventFilter(QObject* watched, QEvent* event) {
    if (PutAsideWhileOpening(watched, event)) return true;
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress) {
        // Key events go to the window's focus widget (or the window) and then
        // up through its parents: the form looks at them once, at the start.
        auto* widget = qobject_cast<QWidget*>(watched);
        const QWidget* target = focusWidget() ? focusWidget() : this;
        if (widget == target && widget->window() == this && isVisible()) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (widget == lbxFiles) NoteListInput(key->modifiers(), key->key());
            bool used = false;
            Guarded([&] { used = FormKeyDown(key->key(), key->modifiers()); });
            return used;
        }
    } else if (watched == lbxFiles->viewport()) {
        if (type == QEvent::MouseButtonPress) NoteListInput(static_cast<QMouseEvent*>(event)->modifiers(), Qt::Key_unknown);
        if (type == QEvent::MouseMove) {
            Guarded([&] { ListMouseMove(static_cast<QMouseEvent*>(event)->position().toPoint()); });
        } else if (type == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton &&
                   !resultMode_) {
            Guarded([this] { pmnFilesOpPopup(); });
            pmnFilesOp->popup(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            return true;
        }
    } else if (type == QEvent::Resize && (watched == pnlFileCtrl || watched == pnlTop)) {
        pnlFileCtrlResize();
    } else if (type == QEvent::Resize && (watched == pnlInfo || watched == grdInfo->viewport())) {
        LayOutInfoGrid();
    }
    return QWidget::eventFilter(watched, event);
}

void TPreviewForm::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TPreviewForm::dropEvent(QDropEvent* event) {
    const std::vector<std::string> paths = DroppedLocalFiles(event->mimeData());
    event->acceptProposedAction();
    Guarded([&] { DropFiles(paths); });
}

void TPreviewForm::DropFiles(const std::vector<std::string>& paths) {
    if (paths.empty()) return;
    setUpdatesEnabled(false);
    try {
        LeaveResultMode();
        SetBrowseDirectory(std::filesystem::path(paths.front()).parent_path().string());
        SelectFile(paths.front());
    } catch (...) {
        setUpdatesEnabled(true);
        throw;
    }
    setUpdatesEnabled(true);
    raise();
    activateWindow();
}
