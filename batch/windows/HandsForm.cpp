// THandsForm: the window's components, its keys and mouse on the view,
// closing, and the caption and status hints.
#include "batch/windows/HandsForm.h"

#include "batch/HandsOrientSeam.h"
#include "batch/windows/ButtonGlyphs.h"
#include "batch/windows/HandsFormRules.h"
#include "batch/windows/HandsFormTexts.h"
#include "core/FileUtils.h"
#include "platform/qt/ShownText.h"
#include "raster/Raster.h"
#include "raster/view/RasterView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

// Owning pointer in the sense of reachability only: the destructor resets it when this window
// goes.
THandsForm* HandsForm = nullptr;

namespace {

// Initial width of the pnlFrame side of the splitter; the view side gets the rest of the window
// width.
constexpr int kRunPanelWidth = 315;

// The window whose HandsOrient the batch run's seam calls.
THandsForm* gSeamOwner = nullptr;

// Object names follow the component names, so findChild-style lookups and style sheets can address
// the panels.
QWidget* Panel(const char* name, QWidget* parent) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(QString::fromLatin1(name));
    return panel;
}

}  // namespace

THandsForm::THandsForm(QWidget* parent) : QWidget(parent, Qt::Window) { FormCreate(); }

// The seam and the global are cleared only when they still point at this window. A later window
// that installed itself keeps its own hook.
THandsForm::~THandsForm() {
    if (gSeamOwner == this) {
        HandsOrientHook() = nullptr;
        gSeamOwner = nullptr;
    }
    if (HandsForm == this) HandsForm = nullptr;
}

void THandsForm::FormCreate() {
    setObjectName(QStringLiteral("HandsForm"));
    setWindowTitle(QString::fromUtf8(handstext::kIdleCaption));
    // Held moves step by markerStep_ pixels. It starts at 1 until a zoom change sets it from
    // HandsMarkerStep.
    markerStep_ = 1;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Panel1 = Panel("Panel1", Splitter1);
    pnlFrame = Panel("pnlFrame", Splitter1);
    auto* frameLayout = new QVBoxLayout(pnlFrame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    Splitter1->addWidget(Panel1);
    Splitter1->addWidget(pnlFrame);
    // Only Panel1 takes up a change of window width; the run window's contents in pnlFrame keep
    // their width.
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
    sbrInfo = new QStatusBar(this);
    sbrInfo->setObjectName(QStringLiteral("sbrInfo"));
    sbrInfo->setSizeGripEnabled(false);
    layout->addWidget(Splitter1, 1);
    layout->addWidget(sbrInfo);

    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);
    pnlRaster = Panel("pnlRaster", Panel1);
    pnlControls = Panel("pnlControls", Panel1);
    pnlControls->setToolTip(QString::fromUtf8(handstext::kControlsHint));
    pnlControls->setStatusTip(QString::fromUtf8(handstext::kControlsHint));
    panelLayout->addWidget(pnlRaster, 1);
    panelLayout->addWidget(pnlControls);

    View = new TRasterView(pnlRaster);
    View->setObjectName(QStringLiteral("View"));
    auto* rasterLayout = new QVBoxLayout(pnlRaster);
    rasterLayout->setContentsMargins(0, 0, 0, 0);
    rasterLayout->addWidget(View);
    // Ctrl switches this to a cross cursor in ViewKeyDown, to show that a Ctrl click moves the
    // marker.
    View->viewport()->setCursor(Qt::PointingHandCursor);
    // The view's handlers get the key by reference, so ViewKeyDown and ViewKeyUp can zero the keys
    // they handle.
    View->OnKeyDown = [this](TRasterView&, int& key, Qt::KeyboardModifiers shift) { ViewKeyDown(key, shift); };
    View->OnKeyUp = [this](TRasterView&, int& key, Qt::KeyboardModifiers shift) { ViewKeyUp(key, shift); };
    View->OnMouseDown = [this](TRasterView&, Qt::MouseButton, Qt::KeyboardModifiers shift, int x, int y) {
        ViewMouseDown(shift, x, y);
    };
    View->OnMouseDblClick = [this](TRasterView&, Qt::MouseButton, Qt::KeyboardModifiers shift, int x, int y) {
        ViewDblClick(shift, x, y);
    };
    View->OnPaintOverlay = [this](TRasterView&, QPainter& painter) { ViewPaintOverlay(painter); };
    // The controls are created disabled and stay so until something enables them for a call.
    CreateControls();
    EnableControls(false);

    // The move delay and the final wait fire once per start. The blink and the move repeat keep
    // firing until they are stopped.
    tmrMoveDelay_.setSingleShot(true);
    tmrWait_.setSingleShot(true);
    // The final wait is never cut short (a coarse timer may fire 5 % early).
    tmrWait_.setTimerType(Qt::PreciseTimer);
    // The ids 1 to 4 passed to WMTimer must match its cases and the numbers in the header's timer
    // comments.
    connect(&tmrBlink_, &QTimer::timeout, this, [this] { WMTimer(1); });
    connect(&tmrMove_, &QTimer::timeout, this, [this] { WMTimer(2); });
    connect(&tmrMoveDelay_, &QTimer::timeout, this, [this] { WMTimer(3); });
    connect(&tmrWait_, &QTimer::timeout, this, [this] { WMTimer(4); });

    resize(1024, 720);
    // Must follow resize so that width() is the new width: 1024 - 315 gives the view side 709
    // pixels.
    Splitter1->setSizes({width() - kRunPanelWidth, kRunPanelWidth});
    // The window is centred on the primary screen's usable area; with no primary screen it keeps
    // its position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // From here on the batch run's seam calls this window's HandsOrient. gSeamOwner records which
    // window installed it, so the destructor can remove it.
    HandsOrientHook() = [this](TRaster& raster, TPointsArray& corners, bool frameFound) {
        return HandsOrient(raster, corners, frameFound);
    };
    gSeamOwner = this;
}

QToolButton* THandsForm::AddButton(const char* name, const char* caption, const char* hint, TButtonGlyph glyph) {
    // The buttons go into pnlControls's layout, so CreateControls must set that layout before the
    // first call, or layout() is null.
    auto* button = new QToolButton(pnlControls);
    button->setObjectName(QString::fromLatin1(name));
    // NoFocus keeps keyboard focus on the view after a click, so the arrow keys and Enter keep
    // working there.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRaise(true);
    button->setIcon(ButtonGlyphIcon(glyph));
    button->setIconSize(QSize(kButtonGlyphSize, kButtonGlyphSize));
    // A null caption gives an icon-only button; a caption puts the text beside the icon.
    if (caption) {
        button->setText(QString::fromUtf8(caption));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    button->setToolTip(QString::fromUtf8(hint));
    // The status tip reaches the status bar through event().
    button->setStatusTip(QString::fromUtf8(hint));
    pnlControls->layout()->addWidget(button);
    return button;
}

// The point buttons are as wide as their widest caption (the corner number
// 4), so that a number coming or going moves none of the buttons beside
// them.
void THandsForm::FixPointButtonWidths() {
    for (auto [button, format] : {std::pair{btnCancelPnt, handstext::kCancelPointFmt},
                                  std::pair{btnRepeatPnt, handstext::kRepeatPointFmt}}) {
        // The real caption is kept and put back after measuring, so only the width is taken from
        // the corner-4 text.
        const QString caption = button->text();
        button->setText(QString::fromStdString(PointButtonCaption(format, 4)));
        button->setFixedWidth(button->sizeHint().width());
        button->setText(caption);
    }
}

void THandsForm::CreateControls() {
    auto* layout = new QHBoxLayout(pnlControls);
    layout->setContentsMargins(4, 2, 4, 2);
    using namespace handstext;
    // The order of these calls is the order of the buttons from the left.
    btnLeft = AddButton("btnLeft", nullptr, kLeftHint, TButtonGlyph::ArrowLeft);
    btnUp = AddButton("btnUp", nullptr, kUpHint, TButtonGlyph::ArrowUp);
    btnDown = AddButton("btnDown", nullptr, kDownHint, TButtonGlyph::ArrowDown);
    btnRight = AddButton("btnRight", nullptr, kRightHint, TButtonGlyph::ArrowRight);
    btnSetPnt = AddButton("btnSetPnt", nullptr, kSetPointHint, TButtonGlyph::SetPoint);
    // Captioned from the start, without a corner number until one is set.
    btnCancelPnt = AddButton("btnCancelPnt", PointButtonCaption(kCancelPointFmt, 0).c_str(), kCancelPointHint,
                             TButtonGlyph::CancelPoint);
    btnRepeatPnt = AddButton("btnRepeatPnt", PointButtonCaption(kRepeatPointFmt, 0).c_str(), kRepeatPointHint,
                             TButtonGlyph::RepeatPoint);
    // Must run after both point buttons exist with their icons, since the width is measured from
    // their size hint.
    FixPointButtonWidths();
    // The stretch pushes the zoom buttons to the right end of the panel.
    layout->addStretch(1);
    btnZoomOut = AddButton("btnZoomOut", kZoomOutCaption, kZoomOutHint, TButtonGlyph::ZoomOut);
    btnZoomIn = AddButton("btnZoomIn", kZoomInCaption, kZoomInHint, TButtonGlyph::ZoomIn);

    connect(btnSetPnt, &QToolButton::clicked, this, [this] { btnSetPntClick(); });
    connect(btnCancelPnt, &QToolButton::clicked, this, [this] { btnCancelPntClick(); });
    connect(btnRepeatPnt, &QToolButton::clicked, this, [this] { btnRepeatPntClick(); });
    connect(btnZoomIn, &QToolButton::clicked, this, [this] { btnZoomInClick(); });
    connect(btnZoomOut, &QToolButton::clicked, this, [this] { btnZoomOutClick(); });
    // The arrows react to pressed and released rather than clicked, so holding a button keeps the
    // marker moving until it is let go.
    connect(btnLeft, &QToolButton::pressed, this, [this] { btnLeftMouseDown(); });
    connect(btnRight, &QToolButton::pressed, this, [this] { btnRightMouseDown(); });
    connect(btnUp, &QToolButton::pressed, this, [this] { btnUpMouseDown(); });
    connect(btnDown, &QToolButton::pressed, this, [this] { btnDownMouseDown(); });
    for (QToolButton* arrow : {btnLeft, btnRight, btnUp, btnDown})
        connect(arrow, &QToolButton::released, this, [this] { btnUpMouseUp(); });
}

void THandsForm::SetTimings(const THandsTimings& timings) { timings_ = timings; }

void THandsForm::EnableControls(bool enabled) {
    // Covers every tool button in pnlControls, including any added later.
    for (QToolButton* button : pnlControls->findChildren<QToolButton*>()) button->setEnabled(enabled);
}

bool THandsForm::event(QEvent* event) {
    // Control hints go to the status bar.
    if (event->type() == QEvent::StatusTip) {
        // Returning true ends the event here, so the tip is not passed on to a parent.
        sbrInfo->showMessage(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QWidget::event(event);
}

void THandsForm::closeEvent(QCloseEvent* event) {
    // The window closes only with the run stopped; closing it while a file
    // is being oriented stops the run, so that the call ends.
    if (orienting_) RequestStop();
    // While orienting, the close is accepted together with the stop request. When idle, it is
    // refused unless a stop was already requested.
    event->setAccepted(orienting_ || StopRequested());
}

bool THandsForm::eventFilter(QObject* watched, QEvent* event) {
    // Installed on the application during a call: Esc anywhere in the window
    // (key preview), and the program quitting, which stops the run.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const auto* widget = qobject_cast<QWidget*>(watched);
        // Only presses aimed at a widget inside this window count, including the run window's
        // docked contents. Auto-repeats are ignored. The event still goes on to its target.
        if (widget && widget->window() == this && !key->isAutoRepeat()) FormKeyDown(key->key());
    } else if (event->type() == QEvent::Quit && watched == QCoreApplication::instance()) {
        RequestStop();
    }
    return QWidget::eventFilter(watched, event);
}

void THandsForm::FormKeyDown(int key) {
    if (key == Qt::Key_Escape) escPressed_ = true;
}

// Handled keys are set to 0. Unknown keys, and Plus or Minus off the keypad, return with the key
// unchanged.
void THandsForm::ViewKeyDown(int& key, Qt::KeyboardModifiers shift) {
    const bool keypad = shift.testFlag(Qt::KeypadModifier);
    switch (key) {
        case Qt::Key_Left: StartMove(hmLeft); break;
        case Qt::Key_Up: StartMove(hmUp); break;
        case Qt::Key_Right: StartMove(hmRight); break;
        case Qt::Key_Down: StartMove(hmDown); break;
        // Both Return and keypad Enter set a corner.
        case Qt::Key_Return:
        case Qt::Key_Enter: btnSetPntClick(); break;
        case Qt::Key_Backspace: btnCancelPntClick(); break;
        case Qt::Key_Control: View->viewport()->setCursor(Qt::CrossCursor); break;
        case Qt::Key_Plus:
            if (!keypad) return;
            btnZoomInClick();
            break;
        case Qt::Key_Minus:
            if (!keypad) return;
            btnZoomOutClick();
            break;
        default: return;
    }
    key = 0;
}

void THandsForm::ViewKeyUp(int& key, Qt::KeyboardModifiers) {
    switch (key) {
        case Qt::Key_Left:
        case Qt::Key_Up:
        case Qt::Key_Right:
        // Releasing any arrow key stops the held move, whichever arrow started it.
        case Qt::Key_Down: StartMove(hmNone); break;
        case Qt::Key_Control: View->viewport()->setCursor(Qt::PointingHandCursor); break;
        default: return;
    }
    key = 0;
}

void THandsForm::ViewMouseDown(Qt::KeyboardModifiers shift, int x, int y) {
    // After Esc, or with four corners set and the final wait over, clicks do nothing, not even
    // take focus.
    if (IsDone()) return;
    View->setFocus();
    // Only a Ctrl click moves the marker, to the raster point under the cursor. A plain click only
    // focuses the view.
    if (orienting_ && shift.testFlag(Qt::ControlModifier)) MoveMarker(View->ClientToRaster({x, y}));
}

// A plain double click moves the marker to the raster point under the cursor. A Ctrl double click
// sets a corner at the marker's current position.
void THandsForm::ViewDblClick(Qt::KeyboardModifiers shift, int x, int y) {
    if (IsDone() || !orienting_) return;
    if (shift.testFlag(Qt::ControlModifier))
        btnSetPntClick();
    else
        MoveMarker(View->ClientToRaster({x, y}));
}

// Four corners alone are not enough; with pointCount_ 4 and waitDone_ false the call goes on. Esc
// ends it at any count.
bool THandsForm::IsDone() const { return (pointCount_ > 3 && waitDone_) || escPressed_; }

void THandsForm::UpdateCaption() {
    // The orienting caption shows the file, the zoom and the corner count only while fewer than
    // four corners are set. Otherwise the idle caption returns.
    if (orienting_ && !IsDone() && pointCount_ < 4)
        setWindowTitle(ShownText(
            HandsOrientingCaption(View->Raster().FileName(), View->Raster().ZoomIndex(), pointCount_)));
    else
        setWindowTitle(QString::fromUtf8(handstext::kIdleCaption));
    // The two operator hints take turns.
    ++hintCount_;
    // The first call raises hintCount_ to 1, an odd value, so the first-point hint comes first;
    // each later call swaps hints.
    sbrInfo->showMessage(QString::fromUtf8(hintCount_ % 2 ? handstext::kFirstPointHint : handstext::kCtrlHint));
}
