// TWorkFrame: the frame's controls, the run's log and progress callbacks,
// and the Stop/Close button. Start is in WorkFrameStart.cpp.
#include "batch/windows/WorkFrame.h"

#include "batch/windows/RunWindowMessages.h"
#include "core/FileUtils.h"
#include "core/MessageTable.h"
#include "platform/qt/ShownText.h"
#include "platform/qt/WidgetNames.h"

#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kDesignWidth = 308;
constexpr int kDesignHeight = 375;
constexpr int kWorkPanelHeight = 63;

QString Text(int message) { return QString::fromStdString(MessageText(message)); }

}  // namespace

TWorkFrame::TWorkFrame(IRunSource& source, QWidget* parent) : QFrame(parent), source_(source) {
    setObjectName(QStringLiteral("WorkFrame"));
    CreateControls();
    displayTimer_.setSingleShot(true);
    displayTimer_.setInterval(kDisplayMs);
    connect(&displayTimer_, &QTimer::timeout, this, [this] { UpdateDisplay(); });
    resize(kDesignWidth, kDesignHeight);
    hide();  // not shown before the first run
}

void TWorkFrame::CreateControls() {
    edtLog = Named(new QPlainTextEdit(this), "edtLog", "Ход выполнения");
    edtLog->setReadOnly(true);
    edtLog->setUndoRedoEnabled(false);
    edtLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    edtLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edtLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Read-only text still takes the keyboard, so the operator can scroll it.
    edtLog->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    pnlWork = Named(new QFrame(this), "pnlWork");
    pnlWork->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnlWork->setFixedHeight(kWorkPanelHeight);
    lblPercents = Named(new QLabel(pnlWork), "lblPercents");
    pbrWork = Named(new QProgressBar(pnlWork), "pbrWork", "Прогресс");
    pbrWork->setRange(0, 100);
    pbrWork->setValue(0);
    pbrWork->setTextVisible(false);
    pbrWork->setFixedHeight(12);
    btnStopClose = Named(new QPushButton(pnlWork), "btnStopClose",
                         "Прерывает выполнение, после чего можно закрыть окно");
    btnStopClose->setIcon(style()->standardIcon(QStyle::SP_BrowserStop));
    btnStopClose->setText(Text(msgStopCaption));
    btnStopClose->setMinimumWidth(90);
    connect(btnStopClose, &QPushButton::clicked, this, [this] { btnStopCloseClick(); });

    auto* panel = new QGridLayout(pnlWork);
    panel->setContentsMargins(6, 2, 6, 3);
    panel->setVerticalSpacing(2);
    panel->addWidget(lblPercents, 0, 0);
    panel->addWidget(pbrWork, 1, 0, 1, 2);
    panel->addWidget(btnStopClose, 2, 1, Qt::AlignRight | Qt::AlignBottom);
    panel->setColumnStretch(0, 1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(edtLog, 1);
    column->addWidget(pnlWork);
}

void TWorkFrame::LogMessage(const std::string& msg) {
    if (edtLog->isVisible() && !edtLog->hasFocus()) edtLog->setFocus();
    // A line break inside the message starts a line, in the window as in
    // "Log.txt".
    size_t start = 0;
    for (size_t end = msg.find_first_of("\r\n"); ; end = msg.find_first_of("\r\n", start)) {
        logLines_.push_back(msg.substr(start, end == std::string::npos ? end : end - start));
        pendingLines_ << ShownText(logLines_.back());
        if (end == std::string::npos) break;
        start = end + 1;
    }
    if (!displayTimer_.isActive()) displayTimer_.start();
}

void TWorkFrame::ShowProgress(int32_t position) {
    pendingPosition_ = position;
    if (!displayTimer_.isActive()) displayTimer_.start();
}

void TWorkFrame::UpdateDisplay() {
    displayTimer_.stop();
    ShowPendingProgress();
    ShowPendingLines();
}

void TWorkFrame::ShowPendingProgress() {
    if (!pendingPosition_) return;
    pbrWork->setValue(std::clamp(*pendingPosition_, pbrWork->minimum(), pbrWork->maximum()));
    pendingPosition_.reset();
    // From the position the bar holds, so the run's last report (101) reads
    // 100 %.
    const auto percent = static_cast<int>(std::nearbyint(double(pbrWork->value()) / pbrWork->maximum() * 100));
    lblPercents->setText(Text(msgDonePercentPrefix) + QString::number(percent) + "%");
}

// A plain-text block per line, all of them in one edit: the view lays out
// and paints once, and appending costs the same however long the log has
// grown.
void TWorkFrame::ShowPendingLines() {
    if (pendingLines_.isEmpty()) return;
    // A paragraph separator before each line but the log's first, which
    // fills the empty log's block.
    QString text = pendingLines_.join(QChar::ParagraphSeparator);
    if (logLineCount_ > 0) text.prepend(QChar::ParagraphSeparator);
    QTextCursor end(edtLog->document());
    end.movePosition(QTextCursor::End);
    end.insertText(text);
    logLineCount_ += pendingLines_.size();
    pendingLines_.clear();
    QScrollBar* bar = edtLog->verticalScrollBar();
    bar->setValue(bar->maximum());
}

void TWorkFrame::btnStopCloseClick() {
    if (!StopRequested()) {
        RequestStop();
        btnStopClose->setText(Text(msgCloseCaption));
        return;
    }
    if (hostForm_) hostForm_->close();
}
