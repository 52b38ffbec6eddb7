// The instruction window with its own RTF reader, and the about box.
#include "platform/FileSystem.h"
#include "platform/Shell.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/AboutForm.h"
#include "ui/FormInfo.h"
#include "ui/RtfReader.h"

#include <QLabel>
#include <QWindow>
#include <QPushButton>
#include <QTextEdit>

namespace {

std::string ShippedInstruction() {
    SetProgramDirectory("");
    const std::string path = ProgramDirectory() + "Instruction.rtf";
    return ReadFileBytes(path);
}

std::string Reason(const std::string& rtf) {
    try {
        ParseRtf(rtf);
    } catch (const ERtfError& e) {
        return e.Message();
    }
    return "no error";
}

}  // namespace

TEST(RtfReader, ShippedInstruction) {
    const TRtfDocument doc = ParseRtf(ShippedInstruction());
    const std::string text = doc.PlainText();
    for (const char* heading : {"1. Как называть файлы", "2. Выбор файлов", "3. Установки", "4. Ход обработки",
                                "5. Ручная установка углов рамки", "6. Как читать результаты"}) {
        EXPECT_NE(text.find(heading), std::string::npos) << heading;
        bool bold = false;
        for (const TRtfParagraph& p : doc.Paragraphs)
            if (p.PlainText() == heading) bold = !p.Runs.empty() && p.Runs[0].Bold;
        EXPECT_TRUE(bold) << heading;
    }
    EXPECT_NE(text.find("«+» и «−»"), std::string::npos);  // \u8722 beside Windows-1251 text
    EXPECT_EQ(doc.Paragraphs.front().Align, TRtfAlign::Center);
    EXPECT_EQ(text.find("Arial"), std::string::npos);  // the font table is no text
}

TEST(RtfReader, FormattingGroupsAndCharacters) {
    const TRtfDocument doc = ParseRtf(
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\*\\generator x;}a{\\b b}c\\par\n"
        "\\qc\\i\\fs28 d\\'e4\\uc1\\u1046?\\{\\}\\\\\\par\\pard\\plain e\\tab f}trailing");
    ASSERT_EQ(doc.Paragraphs.size(), 3u);
    const TRtfParagraph& first = doc.Paragraphs[0];
    ASSERT_EQ(first.Runs.size(), 3u);
    EXPECT_EQ(first.Runs[1].Text, "b");
    EXPECT_TRUE(first.Runs[1].Bold);
    EXPECT_FALSE(first.Runs[2].Bold);
    EXPECT_EQ(doc.Paragraphs[1].PlainText(), "dдЖ{}\\");
    EXPECT_EQ(doc.Paragraphs[1].Align, TRtfAlign::Center);
    EXPECT_TRUE(doc.Paragraphs[1].Runs[0].Italic);
    EXPECT_EQ(doc.Paragraphs[1].Runs[0].FontSize, 28);
    EXPECT_EQ(doc.Paragraphs[2].PlainText(), "e\tf");
    EXPECT_EQ(doc.Paragraphs[2].Align, TRtfAlign::Left);
    EXPECT_FALSE(doc.Paragraphs[2].Runs[0].Italic);
}

// Whatever the file holds, the text read is valid UTF-8 and shows each
// character once: a character beyond 16 bits written as a surrogate pair,
// raw 8-bit bytes of the code page, and halves of pairs that stand alone.
TEST(RtfReader, SurrogatePairsAndRawBytesReadAsTheirCharacters) {
    struct TCase {
        std::string Rtf, Text;
    };
    const TCase cases[] = {
        {"{\\rtf1 a\\u-10179?\\u-8704?b}", "a\U0001F600b"},              // one emoji, not six
        {"{\\rtf1\\uc0 \\u55357\\u56832 }", "\U0001F600"},             // unsigned halves, no replacement
        {"{\\rtf1 \xcb\xe8\xf1\xf2 \xb9 1}", "Лист № 1"},               // raw Windows-1251 bytes
        {"{\\rtf1 x\\u-10179?y}", "x\uFFFDy"},                              // a high half alone
        {"{\\rtf1 x\\u-8704?y}", "x\uFFFDy"},                               // a low half alone
        {"{\\rtf1 x\\u-10179?\\par y}", "x\uFFFD\ny"},                   // a pair cut by a paragraph
        {"{\\rtf1 x\\u-10179?\\u-10179?\\u-8704?}", "x\uFFFD\U0001F600"},  // a half, then a pair
    };
    for (const TCase& c : cases) {
        const std::string text = ParseRtf(c.Rtf).PlainText();
        EXPECT_EQ(text, c.Text) << c.Rtf;
        EXPECT_TRUE(QString::fromStdString(text).toStdString() == text) << "invalid UTF-8 from " << c.Rtf;
    }
}

TEST(RtfReader, BrokenFilesSayWhatIsWrong) {
    EXPECT_EQ(Reason("Просто текст"), "это не документ RTF");
    EXPECT_EQ(Reason(""), "это не документ RTF");
    EXPECT_EQ(Reason("{\\rtf1 текст {\\b без конца}"), "не закрыта группа");
    EXPECT_EQ(Reason("{\\rtf1 a\\'e"), "неполный код символа в позиции 8");
    EXPECT_EQ(Reason("{\\rtf1 a\\"), "неполный код символа в позиции 8");
    EXPECT_EQ(Reason("{\\rtf1 " + std::string(5000, '{')), "слишком глубокая вложенность групп в позиции 106");
    // A cut file: every prefix of the shipped one either reads or says why.
    const std::string shipped = ShippedInstruction();
    for (size_t n = 0; n < shipped.size(); n += 97) EXPECT_NE(Reason(shipped.substr(0, n)), "no error") << n;
}

// 429 x 424 is the window's outer size: the frame the window system gives
// it is taken from the client area (the offscreen platform frames windows
// with 2 pixels on each side).
TEST_F(UiTest, InstructionWindowsOuterSizeIsTheGivenOne) {
    Main();
    FormInfo->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FormInfo));
    const QMargins frame = FormInfo->windowHandle()->frameMargins();
    EXPECT_FALSE(frame.isNull());
    EXPECT_EQ(FormInfo->frameGeometry().size(), QSize(429, 424));
    EXPECT_EQ(FormInfo->size(), QSize(429, 424).shrunkBy(frame));
    FormInfo->close();
}

TEST_F(UiTest, InstructionWindowShowsTheFileOrWhyNot) {
    Main();
    const std::string path = dir.File("Instruction.rtf");
    FormInfo->show();
    EXPECT_EQ(FormInfo->redInstr->toPlainText().toStdString(), "Файл не найден: " + path);
    EXPECT_TRUE(boxes.empty());
    FormInfo->close();

    dir.Write("Instruction.rtf", "{\\rtf1 Инструкция {\\b без конца}");
    FormInfo->show();
    EXPECT_EQ(FormInfo->redInstr->toPlainText().toStdString(),
              "Ошибка в файле инструкции " + path + ": не закрыта группа");
    FormInfo->close();

    // Read again at every showing.
    dir.Write("Instruction.rtf", ShippedInstruction());
    SetProgramDirectory(dir.Path());
    FormInfo->show();
    EXPECT_NE(FormInfo->redInstr->toPlainText().toStdString().find("5. Ручная установка углов рамки"), std::string::npos);
    EXPECT_EQ(FormInfo->windowTitle(), "Инструкция");
    EXPECT_TRUE(FormInfo->windowFlags() & Qt::WindowStaysOnTopHint);
    FormInfo->btnClose->click();
    EXPECT_FALSE(FormInfo->isVisible());
}

TEST_F(UiTest, AboutBox) {
    Main();
    EXPECT_EQ(AboutForm->Label1->text(), "Quorvalance ver 1.38");  // as in the main window's caption
    EXPECT_EQ(AboutForm->windowTitle(), "О программе");
    EXPECT_EQ(AboutForm->size(), QSize(335, 254));

    std::vector<std::string> opened;
    SetShellOpenHook([&](TShellTarget kind, const std::string& url) {
        EXPECT_EQ(kind, TShellTarget::Url);
        opened.push_back(url);
        return true;
    });
    AboutForm->lblMailToClick();
    SetShellOpenHook(nullptr);
    EXPECT_EQ(opened, std::vector<std::string>{"mailto:quorvalance@example.org"});

    // "Помощь..." closes the box, then shows the instruction.
    bool infoShownWhileOpen = true;
    WhenModalShows([&](QWidget* w) {
        ASSERT_EQ(w, AboutForm);
        AboutForm->btnInstruct->click();
        infoShownWhileOpen = FormInfo->isVisible() && AboutForm->isVisible();
    });
    EXPECT_EQ(AboutForm->ShowModal(), mrOk);
    EXPECT_FALSE(infoShownWhileOpen);
    EXPECT_FALSE(AboutForm->isVisible());
    EXPECT_TRUE(FormInfo->isVisible());
}
