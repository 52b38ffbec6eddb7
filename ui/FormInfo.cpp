/*
 * Shows the instruction RTF in a read-only text window and reads it again at each showing. The
 * bytes go to ParseRtf, and the paragraphs and runs it returns are rebuilt as blocks and formatted
 * text in the QTextEdit. A file that cannot be read, or cannot be parsed, leaves a one-line
 * message in the edit instead. The window is first sized and centred as if kOuterSize were its
 * client size. Once the window system reports frame margins, the client area shrinks by them, so
 * the framed window comes to kOuterSize, and the window is centred again.
 */
#include "ui/FormInfo.h"

#include "core/FileUtils.h"
#include "core/Format.h"
#include "core/MessageIds.h"
#include "core/MessageTable.h"
#include "platform/FileSystem.h"
#include "ui/RtfReader.h"
#include "ui/UiMessages.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWindow>

TFormInfo* FormInfo = nullptr;

namespace {

constexpr const char* kInstructionFile = "Instruction.rtf";
// The outer size: frame and title bar included once they are known.
const QSize kOuterSize(429, 424);

Qt::Alignment AlignmentOf(TRtfAlign align) {
    switch (align) {
        case TRtfAlign::Center: return Qt::AlignHCenter;
        case TRtfAlign::Right: return Qt::AlignRight;
        case TRtfAlign::Justify: return Qt::AlignJustify;
        case TRtfAlign::Left: break;
    }
    return Qt::AlignLeft;
}

void ShowDocument(QTextEdit& edit, const TRtfDocument& doc) {
    edit.clear();
    QTextCursor cursor(edit.document());
    for (size_t i = 0; i < doc.Paragraphs.size(); ++i) {
        const TRtfParagraph& paragraph = doc.Paragraphs[i];
        QTextBlockFormat block;
        block.setAlignment(AlignmentOf(paragraph.Align));
        // A cleared document already holds one empty block; the first paragraph takes its format,
        // so no blank paragraph is left at the top.
        if (i == 0)
            cursor.setBlockFormat(block);
        else
            cursor.insertBlock(block);
        for (const TRtfRun& run : paragraph.Runs) {
            QTextCharFormat format;
            format.setFontWeight(run.Bold ? QFont::Bold : QFont::Normal);
            format.setFontItalic(run.Italic);
            format.setFontUnderline(run.Underline);
            // RTF sizes are in half-points: a run with FontSize 24 is set at 12 points.
            format.setFontPointSize(run.FontSize / 2.0);
            cursor.insertText(QString::fromStdString(run.Text), format);
        }
    }
    // Without this, the view would open at the end of the text, where the inserts left the cursor.
    edit.moveCursor(QTextCursor::Start);
}

}  // namespace

TFormInfo::TFormInfo(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), redInstr(new QTextEdit), btnClose(new QPushButton("Закрыть")) {
    setObjectName("FormInfo");
    setWindowTitle("Инструкция");
    redInstr->setObjectName("redInstr");
    redInstr->setReadOnly(true);
    redInstr->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    redInstr->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    btnClose->setObjectName("btnClose");
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(btnClose);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 4);
    column->addWidget(redInstr, 1);
    column->addLayout(bottom);
    // Centre measures from kOuterSize, so the window is roughly centred before its frame is known.
    resize(kOuterSize);  // until the window system tells its frame
    Centre();
}

void TFormInfo::Centre() {
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(kOuterSize.width() / 2, kOuterSize.height() / 2));
}

// The window's size is its outer size, frame and title bar included: once
// the window system has framed it, the client area gives the frame its
// room. A window system without frames leaves it all to the client area.
void TFormInfo::FitOuterSize() {
    // Runs once, and only when a native window exists to ask for its frame.
    if (outerSizeFitted_ || !windowHandle()) return;
    const QMargins frame = windowHandle()->frameMargins();
    // No frame yet: the flag stays false, so a later Show, Move or Resize tries again.
    if (frame.isNull()) return;
    outerSizeFitted_ = true;
    // For margins of 1, 24, 1 and 1, the client area becomes 427 by 399, so the framed window is
    // 429 by 424.
    resize(kOuterSize.shrunkBy(frame));
    Centre();
}

bool TFormInfo::event(QEvent* event) {
    // The base class handles the event first, so the margins are read after the window system has
    // answered it.
    const bool handled = QWidget::event(event);
    // Frames come with the window system's answer to the showing.
    if (event->type() == QEvent::Show || event->type() == QEvent::Move || event->type() == QEvent::Resize)
        FitOuterSize();
    return handled;
}

void TFormInfo::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Reading at each showing means an edited file is seen without restarting the program.
    FormShow();
}

void TFormInfo::FormShow() { LoadInstruction(AppFilePath(kInstructionFile)); }

void TFormInfo::LoadInstruction(const std::string& path) {
    std::string bytes;
    try {
        bytes = ReadFileBytes(path);
    } catch (const std::exception&) {
        // The read error itself is dropped; only the path is shown.
        redInstr->setPlainText(QString::fromStdString(Format(MessageText(msgFileNotFoundFmt), {path})));
        return;
    }
    try {
        ShowDocument(*redInstr, ParseRtf(bytes));
    } catch (const ERtfError& e) {
        // The parser's message goes into the text next to the path.
        redInstr->setPlainText(QString::fromStdString(Format(MessageText(msgInstructionBrokenFmt), {path, e.Message()})));
    }
}
