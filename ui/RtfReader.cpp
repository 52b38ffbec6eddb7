/*
 * Parses RTF in one pass of TRtfParser over the text. A "{" saves the current TGroupState on a
 * stack and a "}" restores it. A backslash leads to a control word or control symbol that changes
 * the state or adds text, and other bytes are text. Text joins the current paragraph, extending
 * the last run while the format stays the same. \par and \line move the paragraph into the
 * document. Errors throw ERtfError with a table message, some of which carry the byte offset.
 */
#include "ui/RtfReader.h"

#include "core/Format.h"
#include "core/MessageTable.h"
#include "platform/Cp1251.h"
#include "ui/UiMessages.h"

#include <array>
#include <cctype>
#include <optional>

namespace {

// Deep enough for any word processor's output; a file nesting deeper is
// hostile or broken.
constexpr size_t kMaxDepth = 100;

// What a group changes and its closing brace undoes: the stack holds a copy for each open group.
struct TGroupState {
    TRtfRun Format;
    TRtfAlign Align = TRtfAlign::Left;
    bool Skip = false;    // a destination without text
    int UnicodeSkip = 1;  // \ucN
};

// A control word from this list sets Skip, so the rest of its group adds no text and no
// paragraphs.
constexpr std::array<std::string_view, 12> kSkippedDestinations = {
    "fonttbl", "colortbl", "stylesheet", "info", "pict", "header",
    "footer",  "object",   "listtable",  "listoverridetable", "generator", "themedata",
};

// Named characters, written in UTF-8.
std::optional<std::string> NamedCharacter(std::string_view word) {
    if (word == "tab") return std::string("\t");
    if (word == "emdash") return std::string("—");
    if (word == "endash") return std::string("–");
    if (word == "bullet") return std::string("•");
    if (word == "lquote") return std::string("‘");
    if (word == "rquote") return std::string("’");
    if (word == "ldblquote") return std::string("“");
    if (word == "rdblquote") return std::string("”");
    return std::nullopt;
}

constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// A code point as UTF-8; a surrogate alone, or anything beyond Unicode, is
// the replacement character.
std::string CodePointToUtf8(char32_t c) {
    // For example, U+00E9 takes two bytes: 0xC0|3 = C3 and 0x80|0x29 = A9.
    if (IsHighSurrogate(c) || IsLowSurrogate(c) || c > 0x10FFFF) c = kReplacement;
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // For example, U+2014 gives E2, then 0x80|(0x80 & 0x3F) = 80, then 0x80|0x14 = 94.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// Returns -1 for anything that is not a hex digit, so callers can test a pair of digits before
// using it.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The message's format gets the byte offset at which reading stopped.
[[noreturn]] void Fail(int id, size_t pos) {
    throw ERtfError(Format(MessageText(id), {static_cast<int64_t>(pos)}));
}

class TRtfParser {
public:
    explicit TRtfParser(std::string_view rtf) : rtf_(rtf) {}

    TRtfDocument Parse() {
        // The text must begin exactly with "{\rtf"; leading blanks are refused too.
        if (rtf_.substr(0, 5) != "{\\rtf") throw ERtfError(MessageText(msgRtfNotRtf));
        while (pos_ < rtf_.size()) {
            const char c = rtf_[pos_++];
            if (c == '{') {
                OpenGroup();
            } else if (c == '}') {
                // The first "{" pushed the default state, so closing the outermost group ends the
                // loop, and any text after it is ignored.
                state_ = stack_.back();
                stack_.pop_back();
                if (stack_.empty()) break;  // the document's own group closed
            } else if (c == '\\') {
                ControlWord();
            } else if (c != '\r' && c != '\n') {
                // Bytes above 127 written as they are belong to the
                // document's code page, Windows-1251 like \'xx.
                Text(Cp1251ToUtf8(std::string_view(&c, 1)));
            }
        }
        if (!stack_.empty()) throw ERtfError(MessageText(msgRtfUnclosedGroup));
        // A last paragraph without a closing \par is kept when it has text.
        if (!paragraph_.Runs.empty()) EndParagraph();
        return std::move(doc_);
    }

private:
    void OpenGroup() {
        // pos_ - 1 is the offset of this "{".
        if (stack_.size() >= kMaxDepth) Fail(msgRtfTooDeepFmt, pos_ - 1);
        stack_.push_back(state_);
        // "{\*\destination ...}": a destination this reader need not know.
        if (rtf_.substr(pos_, 2) == "\\*") {
            state_.Skip = true;
            pos_ += 2;
        }
    }

    void ControlWord() {
        // A backslash as the last byte of the text is refused.
        if (pos_ >= rtf_.size()) Fail(msgRtfCutCharFmt, pos_ - 1);
        const char c = rtf_[pos_];
        // A backslash followed by a non-letter is a one-character control symbol.
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++pos_;
            ControlSymbol(c);
            return;
        }
        const size_t start = pos_;
        while (pos_ < rtf_.size() && std::isalpha(static_cast<unsigned char>(rtf_[pos_]))) ++pos_;
        const std::string_view word = rtf_.substr(start, pos_ - start);
        std::optional<long> param;
        const size_t numStart = pos_;
        if (pos_ < rtf_.size() && rtf_[pos_] == '-') ++pos_;
        while (pos_ < rtf_.size() && std::isdigit(static_cast<unsigned char>(rtf_[pos_])) && pos_ - numStart < 10) ++pos_;
        if (pos_ > numStart && std::isdigit(static_cast<unsigned char>(rtf_[pos_ - 1])))
            param = std::stol(std::string(rtf_.substr(numStart, pos_ - numStart)));
        else
            pos_ = numStart;
        if (pos_ < rtf_.size() && rtf_[pos_] == ' ') ++pos_;  // the delimiting blank belongs to the word
        Apply(word, param);
    }

    void ControlSymbol(char c) {
        switch (c) {
            // The escaped characters stand for themselves.
            case '\\': case '{': case '}': Text(std::string(1, c)); break;
            case '~': Text("\xC2\xA0"); break;  // non-breaking space
            case '\'': Text(HexCharacter()); break;
            case '\r': case '\n': EndParagraph(); break;  // "\" before a line end is \par
            default: break;                                // \- and others: nothing to show
        }
    }

    // pos_ is just past the quote, so pos_ - 2 is the offset of the backslash.
    std::string HexCharacter() {
        if (pos_ + 2 > rtf_.size() || HexValue(rtf_[pos_]) < 0 || HexValue(rtf_[pos_ + 1]) < 0)
            Fail(msgRtfCutCharFmt, pos_ - 2);
        const char byte = static_cast<char>(HexValue(rtf_[pos_]) * 16 + HexValue(rtf_[pos_ + 1]));
        pos_ += 2;
        return Cp1251ToUtf8(std::string_view(&byte, 1));
    }

    void Apply(std::string_view word, std::optional<long> param) {
        // With no parameter, or a nonzero one, the word switches on: "\b" starts bold and "\b0"
        // ends it.
        const bool on = !param || *param != 0;
        TRtfRun& f = state_.Format;
        if (word == "par" || word == "line") EndParagraph();
        else if (word == "b") f.Bold = on;
        else if (word == "i") f.Italic = on;
        else if (word == "ul") f.Underline = on;
        else if (word == "ulnone") f.Underline = false;
        else if (word == "fs" && param && *param > 0 && *param < 2000) f.FontSize = static_cast<int>(*param);
        else if (word == "plain") f = TRtfRun{};
        else if (word == "pard") state_.Align = TRtfAlign::Left;
        else if (word == "ql") state_.Align = TRtfAlign::Left;
        else if (word == "qc") state_.Align = TRtfAlign::Center;
        else if (word == "qr") state_.Align = TRtfAlign::Right;
        else if (word == "qj") state_.Align = TRtfAlign::Justify;
        else if (word == "uc" && param && *param >= 0 && *param < 10) state_.UnicodeSkip = static_cast<int>(*param);
        else if (word == "u" && param) UnicodeCharacter(*param);
        else if (auto named = NamedCharacter(word)) Text(*named);
        else if (IsSkippedDestination(word)) state_.Skip = true;
    }

    static bool IsSkippedDestination(std::string_view word) {
        for (std::string_view d : kSkippedDestinations)
            if (word == d) return true;
        return false;
    }

    // \uN shows the character; the next \ucN characters are the
    // replacement for readers that lack Unicode, and are dropped. A
    // character beyond 16 bits comes as two \uN, its surrogate pair.
    void UnicodeCharacter(long code) {
        const auto unit = static_cast<char32_t>(code < 0 ? code + 65536 : code);  // negative above 32767
        // A value outside any 16-bit unit shows as the replacement character.
        if (code < -32768 || code > 65535) {
            Text(CodePointToUtf8(kReplacement));
        } else if (IsHighSurrogate(unit)) {
            // A second high surrogate with no low one between makes the first a replacement
            // character.
            FlushHighSurrogate();
            highSurrogate_ = unit;
        } else if (IsLowSurrogate(unit) && highSurrogate_) {
            // For example, D83D then DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            const char32_t c = 0x10000 + ((highSurrogate_ - 0xD800) << 10) + (unit - 0xDC00);
            highSurrogate_ = 0;
            Text(CodePointToUtf8(c));
        } else {
            Text(CodePointToUtf8(unit));
        }
        // A \'xx counts as one replacement character (four bytes), a brace ends the skip so groups
        // stay balanced, and any other byte counts as one.
        for (int n = 0; n < state_.UnicodeSkip && pos_ < rtf_.size(); ++n) {
            if (rtf_[pos_] == '\\' && rtf_.substr(pos_, 2) == "\\'") pos_ = std::min(pos_ + 4, rtf_.size());
            else if (rtf_[pos_] == '{' || rtf_[pos_] == '}') break;
            else ++pos_;
        }
    }

    // A high surrogate not followed by its low one stands alone.
    void FlushHighSurrogate() {
        // Only called when a non-surrogate follows a high surrogate, or at a paragraph end.
        if (!highSurrogate_) return;
        highSurrogate_ = 0;
        Text(CodePointToUtf8(kReplacement));
    }

    void Text(const std::string& text) {
        // Skipped text also leaves a waiting high surrogate pending.
        if (state_.Skip) return;
        if (highSurrogate_) FlushHighSurrogate();
        // The paragraph takes the alignment in force when its latest text came, so the last
        // alignment set within it wins.
        paragraph_.Align = state_.Align;
        // The copied format's text is cleared so that the new run starts empty.
        if (paragraph_.Runs.empty() || !SameFormat(paragraph_.Runs.back(), state_.Format)) {
            TRtfRun run = state_.Format;
            run.Text.clear();
            paragraph_.Runs.push_back(run);
        }
        paragraph_.Runs.back().Text += text;
    }

    static bool SameFormat(const TRtfRun& a, const TRtfRun& b) {
        return a.Bold == b.Bold && a.Italic == b.Italic && a.Underline == b.Underline && a.FontSize == b.FontSize;
    }

    void EndParagraph() {
        FlushHighSurrogate();
        // A paragraph end in a skipped group is ignored, but an empty paragraph elsewhere is kept
        // as a blank line.
        if (state_.Skip) return;
        // An empty paragraph takes the alignment in force now.
        paragraph_.Align = paragraph_.Runs.empty() ? state_.Align : paragraph_.Align;
        doc_.Paragraphs.push_back(std::move(paragraph_));
        paragraph_ = TRtfParagraph{};
    }

    std::string_view rtf_;
    size_t pos_ = 0;
    TGroupState state_;
    std::vector<TGroupState> stack_;
    TRtfParagraph paragraph_;
    TRtfDocument doc_;
    // 0 means no high surrogate is waiting, since no surrogate is 0.
    char32_t highSurrogate_ = 0;  // the first half of a pair, waiting
};

}  // namespace

std::string TRtfParagraph::PlainText() const {
    std::string text;
    for (const TRtfRun& run : Runs) text += run.Text;
    return text;
}

std::string TRtfDocument::PlainText() const {
    std::string text;
    // There is no newline after the last paragraph.
    for (size_t i = 0; i < Paragraphs.size(); ++i) text += (i ? "\n" : "") + Paragraphs[i].PlainText();
    return text;
}

// Each call uses a new parser, so no state passes from one text to the next.
TRtfDocument ParseRtf(std::string_view rtf) { return TRtfParser(rtf).Parse(); }
