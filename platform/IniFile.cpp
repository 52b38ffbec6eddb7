#include "platform/IniFile.h"

#include "platform/Cp1251.h"
#include "platform/FileDescriptor.h"
#include "platform/FileSystem.h"
#include "platform/IniText.h"
#include "platform/IntegerText.h"
#include "platform/RegularFile.h"

#include <algorithm>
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

// A section: views of the file's bytes, so that 20 000 of them cost no
// more than their places; the lines of those read or changed are kept
// apart (lineSets_).
struct TIniFile::Section {
    std::string_view name;    // Windows-1251, as the header gives it (in the file's bytes or in names_)
    std::string_view folded;  // the name in lower case, for case-insensitive matching (in names_)
    std::string_view header;  // the header line as read, its end included; empty for a new section
    std::string_view body;    // the lines after the header, as read
    mutable size_t lines = SIZE_MAX;  // its lines in lineSets_, once read or changed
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

// A whole line without its end.
std::string_view LineText(std::string_view whole) {
    std::string_view text, end;
    SplitLineEnd(whole, text, end);
    return text;
}

}  // namespace

// The new file as pieces: runs of the bytes read, and the text made here
// between them, so that a file of 5 MB with one section changed is written
// from the bytes read, without a copy.
class TIniFile::Output {
public:
    // Bytes of the file read, which outlive the output; a run that follows
    // the one before it in the file joins it.
    void Keep(std::string_view bytes) {
        if (bytes.empty()) return;
        if (!pieces_.empty() && !pieces_.back().Made && pieces_.back().Data + pieces_.back().Size == bytes.data())
            pieces_.back().Size += bytes.size();
        else
            pieces_.push_back({false, bytes.data(), 0, bytes.size()});
        textSize_ += bytes.size();
    }
    // Text made here (copied).
    void Make(std::string_view text) {
        if (text.empty()) return;
        if (!pieces_.empty() && pieces_.back().Made) pieces_.back().Size += text.size();
        else pieces_.push_back({true, nullptr, made_.size(), text.size()});
        made_ += text;
        textSize_ += text.size();
    }
    // A byte-order mark: kept, and not part of the text.
    void KeepMark(std::string_view bom) { Keep(bom), textSize_ = 0; }
    bool Empty() const { return textSize_ == 0; }
    // The text ends with a line end (or is empty).
    void EndLine(std::string_view newline) {
        if (!Empty() && Tail().back() != '\n') Make(newline);
    }
    // The text, ending with a line end, ends with a blank line.
    bool EndsWithBlankLine() const {
        std::string tail = Tail();
        tail.pop_back();
        if (!tail.empty() && tail.back() == '\r') tail.pop_back();
        return tail.empty() || tail.back() == '\n';
    }
    std::vector<std::string_view> Pieces() const {
        std::vector<std::string_view> views;
        for (const TPiece& p : pieces_) views.push_back(View(p));
        return views;
    }

private:
    struct TPiece {
        bool Made;
        const char* Data;  // bytes read
        size_t Offset;     // made text in made_
        size_t Size;
    };
    std::string_view View(const TPiece& p) const { return {p.Made ? made_.data() + p.Offset : p.Data, p.Size}; }
    // The last three bytes of the text, or all of a shorter one.
    std::string Tail() const {
        std::string tail;
        for (auto p = pieces_.rbegin(); p != pieces_.rend() && tail.size() < std::min<size_t>(3, textSize_); ++p) {
            const std::string_view v = View(*p);
            tail.insert(0, v.substr(v.size() - std::min(v.size(), 3 - tail.size())));
        }
        if (tail.size() > textSize_) tail.erase(0, tail.size() - textSize_);  // not the mark
        return tail;
    }

    std::vector<TPiece> pieces_;
    std::string made_;
    size_t textSize_ = 0;  // the bytes given after the mark
};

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
    // Checked as it is read, while each piece is in the cache.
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
        (sections_.empty() ? preamble_ : sections_.back().body) = all.substr(bodyStart, at - bodyStart);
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
        // The name runs up to the line's last "]" (an image's path may hold
        // one), or to its end without one.
        std::string_view line = all.substr(at + 1, next - at - 1);
        const size_t close = line.rfind(']');
        line = close != std::string_view::npos ? line.substr(0, close) : LineText(line);
        Section& s = sections_.emplace_back();
        s.name = Trim(line);
        s.header = all.substr(start, next - start);
        bodyStart = pos = next;
    }
    endBody(all.size());
    if (match_ == TIniSectionMatch::CaseInsensitive)
        for (Section& section : sections_) FoldName(section);
}

// A section made here: appended, with no lines to read.
TIniFile::Section& TIniFile::AddSection(std::string name) {
    Section& s = sections_.emplace_back();
    s.name = names_.emplace_back(std::move(name));
    s.lines = lineSets_.size();
    lineSets_.emplace_back();
    if (match_ == TIniSectionMatch::CaseInsensitive) FoldName(s);
    if (indexed_) index_.try_emplace(MatchName(s), sections_.size() - 1);
    return s;
}

void TIniFile::FoldName(Section& s) { s.folded = names_.emplace_back(Cp1251LowerString(s.name)); }

std::string_view TIniFile::MatchName(const Section& s) const {
    return match_ == TIniSectionMatch::Exact ? s.name : s.folded;
}

void TIniFile::MakeIndex() const {
    index_.reserve(sections_.size() + 16);
    for (size_t i = 0; i < sections_.size(); ++i)
        if (!sections_[i].erased) index_.try_emplace(MatchName(sections_[i]), i);  // the first of one name
    indexed_ = true;
}

// The section found last is tried first. Others are found by a scan of the
// names until the scans have compared as many names as there are sections,
// and from then on through an index, whose making costs about as much: a
// file of 20 000 sections read for one (the models ini at every image)
// makes none, a file read for many sections makes it once.
const TIniFile::Section* TIniFile::FindSection(const std::string& name) const {
    const std::string key = match_ == TIniSectionMatch::Exact ? name : Cp1251LowerString(name);
    auto matches = [&](size_t i) { return !sections_[i].erased && MatchName(sections_[i]) == key; };
    if (lastFound_ < sections_.size() && matches(lastFound_)) return &sections_[lastFound_];
    if (!indexed_ && scanned_ >= sections_.size()) MakeIndex();
    size_t found = sections_.size();
    if (indexed_) {
        const auto it = index_.find(key);
        if (it != index_.end()) found = it->second;
    } else {
        for (size_t i = 0; i < sections_.size(); ++i, ++scanned_)
            if (matches(i)) {
                found = i;
                break;
            }
    }
    if (found == sections_.size()) return nullptr;
    lastFound_ = found;
    return &sections_[found];
}

TIniFile::Section* TIniFile::FindSection(const std::string& name) {
    return const_cast<Section*>(static_cast<const TIniFile*>(this)->FindSection(name));
}

const std::vector<TIniFile::Line>& TIniFile::LinesOf(const Section& s) const {
    if (s.lines != SIZE_MAX) return lineSets_[s.lines];
    s.lines = lineSets_.size();
    std::vector<Line>& lines = lineSets_.emplace_back();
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
        lines.push_back(std::move(line));
        pos = next;
    }
    return lines;
}

std::vector<TIniFile::Line>& TIniFile::LinesOf(Section& s) {
    return const_cast<std::vector<Line>&>(static_cast<const TIniFile*>(this)->LinesOf(static_cast<const Section&>(s)));
}

namespace {

template <class Lines>
auto FindKey(Lines& lines, const std::optional<std::string>& key) -> decltype(&lines.front()) {
    if (!key) return nullptr;
    for (auto& l : lines)
        if (!l.key.empty() && SameCp1251CI(l.key, *key)) return &l;
    return nullptr;
}

// The bytes a section or key name is looked up by: what the file holds for
// it when it is read (Utf8ToCp1251), what it will hold when it is written
// (IniBytes). A name holding a character Windows-1251 lacks has none: the
// file holds it only as "?", and it must meet neither "?" nor another name
// that would be written the same way.
std::optional<std::string> LookupName(std::string_view utf8, bool written) {
    if (!Cp1251Holds(utf8)) return std::nullopt;
    return written ? IniBytes(utf8) : Utf8ToCp1251(utf8);
}

}  // namespace

const TIniFile::Section* TIniFile::FindSection(const std::optional<std::string>& name) const {
    return name ? FindSection(*name) : nullptr;
}

TIniFile::Section* TIniFile::FindSection(const std::optional<std::string>& name) {
    return name ? FindSection(*name) : nullptr;
}

bool TIniFile::SectionExists(const std::string& section) const {
    return FindSection(LookupName(section, false)) != nullptr;
}

bool TIniFile::ValueExists(const std::string& section, const std::string& key) const {
    const Section* s = FindSection(LookupName(section, false));
    return s && FindKey(LinesOf(*s), LookupName(key, false));
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& def) const {
    const Section* s = FindSection(LookupName(section, false));
    if (!s) return def;
    const Line* l = FindKey(LinesOf(*s), LookupName(key, false));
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
    Section* s = FindSection(LookupName(section, true));
    if (!s) s = &AddSection(IniBytes(section));
    std::vector<Line>& lines = LinesOf(*s);
    const std::string k = IniBytes(key), v = IniBytes(value);
    if (Line* l = FindKey(lines, LookupName(key, true))) {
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
    if (const Section* s = FindSection(LookupName(section, false)))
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
    Section* s = FindSection(LookupName(section, true));
    if (!s) return;
    std::vector<Line>& lines = LinesOf(*s);
    if (Line* l = FindKey(lines, LookupName(key, true))) {
        lines.erase(lines.begin() + (l - lines.data()));
        s->changed = true;
        modified_ = true;
    }
}

void TIniFile::EraseSection(const std::string& section) {
    Section* s = FindSection(LookupName(section, true));
    if (!s) return;
    s->erased = true;
    modified_ = true;
    if (!indexed_) return;
    // A later section of the same name is the one found from now on.
    const std::string_view name = MatchName(*s);
    index_.erase(name);
    for (size_t i = static_cast<size_t>(s - sections_.data()) + 1; i < sections_.size(); ++i) {
        if (!sections_[i].erased && MatchName(sections_[i]) == name) {
            index_.emplace(name, i);
            break;
        }
    }
}

void TIniFile::Serialize(Output& out) const {
    out.KeepMark(bom_);
    out.Keep(preamble_);
    for (const Section& s : sections_) {
        if (s.erased) continue;
        if (!s.changed) {  // read, and left as it was
            out.Keep(s.header);
            out.Keep(s.body);
            continue;
        }
        if (s.header.empty()) {
            // A section added after others is set apart by a blank line, as
            // the profile API does.
            out.EndLine(newline_);
            if (!out.Empty() && !out.EndsWithBlankLine()) out.Make(newline_);
            out.Make("[");
            out.Make(s.name);
            out.Make("]");
            out.Make(newline_);
        } else {
            out.Keep(s.header);
        }
        for (const Line& l : LinesOf(s)) {
            if (l.rewritten) {
                out.EndLine(newline_);
                out.Make(l.key);
                out.Make("=");
                out.Make(l.value);
                out.Make(l.end);
            } else {
                out.Keep(l.text);
                out.Keep(l.end);
            }
        }
    }
}

void TIniFile::UpdateFile() {
    if (!modified_) return;
    if (state_ == TIniFileState::Unreadable) throw std::runtime_error(unreadable_);
    if (state_ == TIniFileState::NotText) throw std::runtime_error(fileName_ + ": the file is no ini text");
    Output out;
    Serialize(out);
    WriteFileAtomically(fileName_, out.Pieces());
    modified_ = false;
}
