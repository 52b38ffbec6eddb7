#include "platform/IniFile.h"

#include "platform/Cp1251.h"
#include "platform/FileDescriptor.h"
#include "platform/FileSystem.h"
#include "platform/IniText.h"
#include "platform/IntegerText.h"
#include "platform/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>

// A line of a section that was read or changed. Lines of sections that
// nobody touched stay in the file's bytes as they are.
struct TIniFile::Line {
    std::string_view text;  // the line as read, without its end
    std::string_view end;   // "\r\n", "\n", or "" for a last line without one
    std::string key;        // Windows-1251, trimmed; empty for a line that is no "key=value"
    std::string value;
    bool rewritten = false;  // written as key=value
};

struct TIniFile::Section {
    std::string_view name;    // Windows-1251, as the header gives it (in the file's bytes or in names_)
    std::string_view folded;  // the name in lower case, for case-insensitive matching (in names_)
    std::string_view header;  // the header line as read, its end included; empty for a new section
    std::string_view body;    // the lines after the header, as read
    mutable std::vector<Line> lines;
    mutable bool parsed = false;
    bool changed = false;
    bool erased = false;
};

namespace {

std::string_view Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.substr(b, e - b);
}

// The mark a UTF-8 editor may put before the first line.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// The profile API drops one pair of matching quotes around a value.
std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

bool SameCp1251CI(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Cp1251Lower(a[i]) != Cp1251Lower(b[i])) return false;
    return true;
}

// Text as the file holds it: Windows-1251, with "?" for a character
// Windows-1251 lacks and for a byte that ini text cannot hold (a line break
// would end the line early, 0x98 would make the file no ini text).
std::string IniBytes(std::string_view utf8) {
    std::string bytes = Utf8ToCp1251(utf8);
    for (char& c : bytes)
        if (!IsIniLineByte(c)) c = '?';
    return bytes;
}

// The line at Pos of Text: its extent up to and with its end.
size_t NextLineStart(std::string_view text, size_t pos) {
    const void* nl = std::memchr(text.data() + pos, '\n', text.size() - pos);
    return nl ? static_cast<size_t>(static_cast<const char*>(nl) - text.data()) + 1 : text.size();
}

// Splits a whole line into its text and its end ("\r\n", "\n", a lone
// "\r" at the end of the file, or nothing).
void SplitLineEnd(std::string_view whole, std::string_view& text, std::string_view& end) {
    size_t cut = whole.size();
    if (cut > 0 && whole[cut - 1] == '\n') --cut;
    if (cut > 0 && whole[cut - 1] == '\r') --cut;
    text = whole.substr(0, cut);
    end = whole.substr(cut);
}

// The text written so far: what follows the byte-order mark, if any.
struct TText {
    std::string& Out;
    size_t Start;
    bool Empty() const { return Out.size() == Start; }
};

// The text ends with a line end (or is empty).
void EndLastLine(TText text, std::string_view newline) {
    if (!text.Empty() && text.Out.back() != '\n') text.Out += newline;
}

// The text, ending with a line end, ends with a blank line.
bool EndsWithBlankLine(TText text) {
    std::string_view s = std::string_view(text.Out).substr(text.Start);
    s.remove_suffix(1);
    if (!s.empty() && s.back() == '\r') s.remove_suffix(1);
    return s.empty() || s.back() == '\n';
}

}  // namespace

TIniFile::TIniFile(std::string fileName, TIniSectionMatch match, TIniLoad load)
    : fileName_(std::move(fileName)), match_(match) {
    Load(load);
}

TIniFile::~TIniFile() = default;

void TIniFile::Load(TIniLoad load) {
    // Only a regular file is read, opened without blocking: a pipe would
    // hold the reader (platform/RegularFile.h).
    std::string reason;
    const TFd fd(TryOpenRegularFile(fileName_, O_RDONLY, &reason));
    if (fd.Get() < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return;  // a new file
        state_ = TIniFileState::Unreadable;
        unreadable_ = fileName_ + ": " + reason;
        return;
    }
    // Checked as it is read, so that the bytes are gone through once.
    TIniTextCheck check;
    try {
        bytes_ = ReadOpenFileBytes(fd.Get(), fileName_, SIZE_MAX, [&](std::string_view piece) {
            return check.Feed(piece) || load == TIniLoad::Whole;
        });
    } catch (const std::exception& e) {
        state_ = TIniFileState::Unreadable;
        unreadable_ = e.what();
        return;
    }
    state_ = check.Passed() ? TIniFileState::Text : TIniFileState::NotText;
    if (state_ == TIniFileState::NotText && load == TIniLoad::TextOnly) {
        bytes_.clear();
        return;
    }
    Parse();
}

// Finds the section headers: the lines that start with "[" after blanks.
// The lines between them stay unread until a section is read or changed.
void TIniFile::Parse() {
    const std::string_view all(bytes_);
    const size_t firstEnd = all.find('\n');
    if (firstEnd != std::string_view::npos && (firstEnd == 0 || all[firstEnd - 1] != '\r')) newline_ = "\n";
    if (all.starts_with(kUtf8Bom)) bom_ = all.substr(0, kUtf8Bom.size());
    size_t bodyStart = bom_.size();
    auto endBody = [&](size_t at) {
        if (sections_.empty()) preamble_ = all.substr(bodyStart, at - bodyStart);
        else sections_.back().body = all.substr(bodyStart, at - bodyStart);
    };
    for (size_t pos = 0; pos < all.size();) {
        const void* bracket = std::memchr(all.data() + pos, '[', all.size() - pos);
        if (!bracket) break;
        const size_t at = static_cast<size_t>(static_cast<const char*>(bracket) - all.data());
        size_t start = at;
        while (start > 0 && (all[start - 1] == ' ' || all[start - 1] == '\t')) --start;
        if (start > bom_.size() && all[start - 1] != '\n') {  // a "[" inside a line
            pos = at + 1;
            continue;
        }
        const size_t next = NextLineStart(all, at);
        endBody(start);
        std::string_view text, end;
        SplitLineEnd(all.substr(at, next - at), text, end);
        const std::string_view t = Trim(text);
        // Up to the line's last "]": an image's path may hold one.
        const size_t close = t.rfind(']');
        Section& s = sections_.emplace_back();
        s.name = Trim(t.substr(1, close == std::string_view::npos ? close : close - 1));
        s.header = all.substr(start, next - start);
        bodyStart = pos = next;
    }
    endBody(all.size());
    // The index is made once the sections are known: no rehashing.
    index_.reserve(sections_.size() + 16);
    for (size_t i = 0; i < sections_.size(); ++i) IndexSection(i);
}

// A section made here: appended, with no lines to read.
TIniFile::Section& TIniFile::AddSection(std::string name) {
    Section& s = sections_.emplace_back();
    s.name = names_.emplace_back(std::move(name));
    s.parsed = true;
    IndexSection(sections_.size() - 1);
    return s;
}

void TIniFile::IndexSection(size_t i) {
    Section& s = sections_[i];
    if (match_ == TIniSectionMatch::CaseInsensitive) s.folded = names_.emplace_back(Cp1251LowerString(s.name));
    index_.try_emplace(MatchName(s), i);  // the first of two sections of one name is found
}

std::string_view TIniFile::MatchName(const Section& s) const {
    return match_ == TIniSectionMatch::Exact ? s.name : s.folded;
}

const TIniFile::Section* TIniFile::FindSection(const std::string& name) const {
    const auto it = index_.find(match_ == TIniSectionMatch::Exact ? name : Cp1251LowerString(name));
    return it == index_.end() ? nullptr : &sections_[it->second];
}

TIniFile::Section* TIniFile::FindSection(const std::string& name) {
    return const_cast<Section*>(static_cast<const TIniFile*>(this)->FindSection(name));
}

const std::vector<TIniFile::Line>& TIniFile::LinesOf(const Section& s) const {
    if (s.parsed) return s.lines;
    for (size_t pos = 0; pos < s.body.size();) {
        const size_t next = NextLineStart(s.body, pos);
        Line line;
        SplitLineEnd(s.body.substr(pos, next - pos), line.text, line.end);
        const size_t eq = line.text.find('=');
        const std::string_view t = Trim(line.text);
        if (eq != std::string_view::npos && !t.empty() && t.front() != ';') {
            line.key = Trim(line.text.substr(0, eq));
            line.value = Trim(line.text.substr(eq + 1));
        }
        s.lines.push_back(std::move(line));
        pos = next;
    }
    s.parsed = true;
    return s.lines;
}

std::vector<TIniFile::Line>& TIniFile::LinesOf(Section& s) {
    static_cast<const TIniFile*>(this)->LinesOf(static_cast<const Section&>(s));
    return s.lines;
}

namespace {

template <class Lines>
auto FindKey(Lines& lines, std::string_view key) -> decltype(&lines.front()) {
    for (auto& l : lines)
        if (!l.key.empty() && SameCp1251CI(l.key, key)) return &l;
    return nullptr;
}

}  // namespace

bool TIniFile::SectionExists(const std::string& section) const {
    return FindSection(Utf8ToCp1251(section)) != nullptr;
}

bool TIniFile::ValueExists(const std::string& section, const std::string& key) const {
    const Section* s = FindSection(Utf8ToCp1251(section));
    return s && FindKey(LinesOf(*s), Utf8ToCp1251(key));
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& def) const {
    const Section* s = FindSection(Utf8ToCp1251(section));
    if (!s) return def;
    const Line* l = FindKey(LinesOf(*s), Utf8ToCp1251(key));
    return l ? Cp1251ToUtf8(Unquote(l->value)) : def;
}

int32_t TIniFile::ReadInteger(const std::string& section, const std::string& key, int32_t def) const {
    if (!ValueExists(section, key)) return def;
    int32_t v;
    return ParseInt32(Trim(ReadString(section, key, "")), v) ? v : def;
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    const std::string name = IniBytes(section);
    Section* s = FindSection(name);
    if (!s) s = &AddSection(name);
    std::vector<Line>& lines = LinesOf(*s);
    const std::string k = IniBytes(key), v = IniBytes(value);
    if (Line* l = FindKey(lines, k)) {
        if (l->value == v) return;
        l->value = v;
        l->rewritten = true;
    } else {
        // A new key goes after the last key line of its section, before any
        // trailing blank lines that separate it from the next section.
        size_t at = lines.size();
        while (at > 0 && Trim(lines[at - 1].text).empty() && !lines[at - 1].rewritten) --at;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), Line{{}, newline_, k, v, true});
    }
    s->changed = true;
    modified_ = true;
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, int32_t value) {
    WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

std::vector<std::string> TIniFile::ReadSection(const std::string& section) const {
    std::vector<std::string> keys;
    if (const Section* s = FindSection(Utf8ToCp1251(section)))
        for (const Line& l : LinesOf(*s))
            if (!l.key.empty()) keys.push_back(Cp1251ToUtf8(l.key));
    return keys;
}

std::vector<std::string> TIniFile::ReadSections() const {
    std::vector<std::string> names;
    for (const Section& s : sections_)
        if (!s.erased) names.push_back(Cp1251ToUtf8(s.name));
    return names;
}

void TIniFile::DeleteKey(const std::string& section, const std::string& key) {
    Section* s = FindSection(IniBytes(section));
    if (!s) return;
    std::vector<Line>& lines = LinesOf(*s);
    if (Line* l = FindKey(lines, IniBytes(key))) {
        lines.erase(lines.begin() + (l - lines.data()));
        s->changed = true;
        modified_ = true;
    }
}

void TIniFile::EraseSection(const std::string& section) {
    Section* s = FindSection(IniBytes(section));
    if (!s) return;
    s->erased = true;
    modified_ = true;
    // A later section of the same name is the one found from now on.
    const std::string_view name = MatchName(*s);
    const size_t at = index_.at(name);
    index_.erase(name);
    for (size_t i = at + 1; i < sections_.size(); ++i) {
        if (!sections_[i].erased && MatchName(sections_[i]) == MatchName(*s)) {
            index_.emplace(MatchName(sections_[i]), i);
            break;
        }
    }
}

std::string TIniFile::Serialize() const {
    std::string out;
    out.reserve(bytes_.size() + 1024);
    out += bom_;
    TText text{out, bom_.size()};
    out += preamble_;
    for (const Section& s : sections_) {
        if (s.erased) continue;
        if (s.header.empty()) {
            // A section added after others is set apart by a blank line, as
            // the profile API does.
            EndLastLine(text, newline_);
            if (!text.Empty() && !EndsWithBlankLine(text)) out += newline_;
            out += '[';
            out += s.name;
            out += ']';
            out += newline_;
        } else {
            out += s.header;
        }
        if (!s.changed) {
            out += s.body;
            continue;
        }
        for (const Line& l : s.lines) {
            if (l.rewritten) {
                EndLastLine(text, newline_);
                out += l.key;
                out += '=';
                out += l.value;
            } else {
                out += l.text;
            }
            out += l.end;
        }
    }
    return out;
}

void TIniFile::UpdateFile() {
    if (!modified_) return;
    if (state_ == TIniFileState::Unreadable) throw std::runtime_error(unreadable_);
    if (state_ == TIniFileState::NotText) throw std::runtime_error(fileName_ + ": the file is no ini text");
    WriteFileAtomically(fileName_, Serialize());
    modified_ = false;
}
