#pragma once
// A small reader of rich text (RTF), for the instruction file. It knows the
// subset a word processor writes for plain formatted text: groups, \par and
// \line, \tab, \b \i \ul (with 0 to switch off), \ulnone, \plain, \pard,
// \qc \qr \ql \qj, \fsN, \'xx in Windows-1251, \uN with its \ucN
// replacement characters, the escaped \\ \{ \} \~ \- and the named
// punctuation (\emdash, \endash, \bullet, quotes). Destinations that hold no
// text (font and colour tables, styles, document info, pictures, "\*"
// groups) are skipped.
#include "core/Exception.h"

#include <string>
#include <string_view>
#include <vector>

struct TRtfRun {
    std::string Text;  // UTF-8
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    int FontSize = 24;  // half-points, as RTF counts (\fs24 is 12 pt)
};

enum class TRtfAlign { Left, Center, Right, Justify };

struct TRtfParagraph {
    std::vector<TRtfRun> Runs;
    TRtfAlign Align = TRtfAlign::Left;
    std::string PlainText() const;
};

struct TRtfDocument {
    std::vector<TRtfParagraph> Paragraphs;
    std::string PlainText() const;  // paragraphs joined by "\n"
};

// A file that is no RTF, or whose groups do not match.
class ERtfError : public Exception {
public:
    using Exception::Exception;
};

// Reads RTF text. Throws ERtfError with the reason.
TRtfDocument ParseRtf(std::string_view rtf);
