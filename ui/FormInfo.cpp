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

TFormInfo* FormInfo = nullptr;

namespace {

constexpr const char* kInstructionFile = "Instruction.rtf";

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
        if (i == 0)
            cursor.setBlockFormat(block);
        else
            cursor.insertBlock(block);
        for (const TRtfRun& run : paragraph.Runs) {
            QTextCharFormat format;
            format.setFontWeight(run.Bold ? QFont::Bold : QFont::Normal);
            format.setFontItalic(run.Italic);
            format.setFontUnderline(run.Underline);
            format.setFontPointSize(run.FontSize / 2.0);
            cursor.insertText(QString::fromStdString(run.Text), format);
        }
    }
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
    resize(429, 424);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(429 / 2, 424 / 2));
}

void TFormInfo::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormShow();
}

void TFormInfo::FormShow() { LoadInstruction(AppFilePath(kInstructionFile)); }

void TFormInfo::LoadInstruction(const std::string& path) {
    std::string bytes;
    try {
        bytes = ReadFileBytes(path);
    } catch (const std::exception&) {
        redInstr->setPlainText(QString::fromStdString(Format(MessageText(msgFileNotFoundFmt), {path})));
        return;
    }
    try {
        ShowDocument(*redInstr, ParseRtf(bytes));
    } catch (const ERtfError& e) {
        redInstr->setPlainText(QString::fromStdString(Format(MessageText(msgInstructionBrokenFmt), {path, e.Message()})));
    }
}
