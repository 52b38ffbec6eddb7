#pragma once
// Which files the ini writer may rewrite. It gives back every line it does
// not change byte for byte, so it must tell the lines apart and hold every
// byte as a Windows-1251 character. Ini text is bytes with no control byte
// but TAB, LF and CR right before an LF (a CR LF line end), and without
// 0x98, the one byte Windows-1251 leaves undefined. A JPEG, BMP or TIFF
// fails at its first bytes, a UTF-16 text on its NULs.
#include <string>
#include <string_view>

// C may stand inside a line of ini text: no control byte but TAB, no DEL,
// not 0x98.
constexpr bool IsIniLineByte(char c) {
    const auto u = static_cast<unsigned char>(c);
    return !(((u < 0x20) & (u != '\t')) | (u == 0x7F) | (u == 0x98));
}

// Bytes is ini text.
bool IsIniText(std::string_view bytes);

// An ini file gives Text (UTF-8, or bytes of a name from an old disk) back
// as it was written: every character is one of Windows-1251's, and none is
// a byte that cannot stand inside a line (IsIniLineByte). Anything else
// would be written as "?" and read back as another text.
bool IniKeepsText(std::string_view text);

// Checks a file piece by piece: a CR at the end of one piece must be
// followed by an LF at the start of the next.
class TIniTextCheck {
public:
    // False once the bytes fed so far are no ini text.
    bool Feed(std::string_view bytes);
    // All the bytes fed are ini text (a CR at the very end is not).
    bool Passed() const { return passed_ && !crPending_; }

private:
    bool passed_ = true;
    bool crPending_ = false;
};

// FileName names an existing entry that the ini writer would refuse to
// rewrite: something other than a regular file, or a file that holds no
// ini text. Reads no further than its first byte that is no ini text;
// false for a missing file and for one that cannot be read.
bool NamesNoIniText(const std::string& fileName);
