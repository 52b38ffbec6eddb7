#include "platform/IniFile.h"

#include "platform/Cp1251.h"
#include "platform/FileSystem.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

std::string Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return std::string(s.substr(b, e - b));
}

// The profile API drops one pair of matching quotes around a value.
std::string Unquote(const std::string& v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

bool ParseInt(const std::string& text, int32_t& out) {
    std::string s = Trim(text);
    if (s.empty()) return false;
    bool negative = false;
    size_t i = 0;
    if (s[0] == '-' || s[0] == '+') { negative = s[0] == '-'; i = 1; }
    int base = 10;
    if (i < s.size() && s[i] == '$') { base = 16; ++i; }
    else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) { base = 16; i += 2; }
    if (i >= s.size()) return false;
    int64_t v = 0;
    auto [p, ec] = std::from_chars(s.data() + i, s.data() + s.size(), v, base);
    if (ec != std::errc() || p != s.data() + s.size()) return false;
    if (negative) v = -v;
    if (base == 16 && v > INT32_MAX && v <= UINT32_MAX) v = static_cast<int32_t>(static_cast<uint32_t>(v));
    if (v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int32_t>(v);
    return true;
}

}  // namespace

TIniFile::TIniFile(std::string fileName) : fileName_(std::move(fileName)) { Load(); }

TIniFile::~TIniFile() {
    try {
        UpdateFile();
    } catch (...) {
        // A destructor never throws; callers that care call UpdateFile().
    }
}

void TIniFile::Load() {
    std::error_code ec;
    if (!std::filesystem::exists(fileName_, ec)) return;  // a new file
    std::ifstream in(fileName_, std::ios::binary);
    std::stringstream buffer;
    if (in && std::filesystem::is_regular_file(fileName_, ec)) buffer << in.rdbuf();
    if (!in || in.bad() || !std::filesystem::is_regular_file(fileName_, ec)) {
        // Writing back what we could not read would wipe the other sections.
        unreadable_ = true;
        return;
    }
    std::string text = Cp1251ToUtf8(buffer.str());
    Section* current = nullptr;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string raw = text.substr(pos, end - pos);
        pos = end + 1;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        std::string t = Trim(raw);
        if (!t.empty() && t.front() == '[') {
            // Up to the line's last "]": an image's path may hold one.
            size_t close = t.rfind(']');
            std::string name = Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            sections_.push_back({name, {}});
            current = &sections_.back();
            continue;
        }
        Line line;
        size_t eq = raw.find('=');
        if (eq != std::string::npos && !t.empty() && t.front() != ';') {
            line.key = Trim(raw.substr(0, eq));
            line.value = Trim(raw.substr(eq + 1));
        }
        line.text = raw;
        if (current) current->lines.push_back(line);
        else preamble_.push_back(raw);
    }
}

TIniFile::Section* TIniFile::FindSection(const std::string& name) {
    for (auto& s : sections_)
        if (SameTextCI(s.name, name)) return &s;
    return nullptr;
}

const TIniFile::Section* TIniFile::FindSection(const std::string& name) const {
    for (const auto& s : sections_)
        if (SameTextCI(s.name, name)) return &s;
    return nullptr;
}

TIniFile::Line* TIniFile::FindKey(Section& section, const std::string& key) {
    for (auto& l : section.lines)
        if (!l.key.empty() && SameTextCI(l.key, key)) return &l;
    return nullptr;
}

const TIniFile::Line* TIniFile::FindKey(const Section& section, const std::string& key) {
    for (const auto& l : section.lines)
        if (!l.key.empty() && SameTextCI(l.key, key)) return &l;
    return nullptr;
}

bool TIniFile::SectionExists(const std::string& section) const { return FindSection(section) != nullptr; }

bool TIniFile::ValueExists(const std::string& section, const std::string& key) const {
    const Section* s = FindSection(section);
    return s && FindKey(*s, key);
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& def) const {
    const Section* s = FindSection(section);
    if (!s) return def;
    const Line* l = FindKey(*s, key);
    return l ? Unquote(l->value) : def;
}

int32_t TIniFile::ReadInteger(const std::string& section, const std::string& key, int32_t def) const {
    if (!ValueExists(section, key)) return def;
    int32_t v;
    return ParseInt(ReadString(section, key, ""), v) ? v : def;
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    Section* s = FindSection(section);
    if (!s) {
        sections_.push_back({section, {}});
        s = &sections_.back();
    }
    if (Line* l = FindKey(*s, key)) {
        if (l->value == value) return;
        l->value = value;
        l->text.clear();
    } else {
        // A new key goes after the last key line of its section, before any
        // trailing blank lines that separate it from the next section.
        size_t at = s->lines.size();
        while (at > 0 && Trim(s->lines[at - 1].text).empty() && s->lines[at - 1].key.empty()) --at;
        s->lines.insert(s->lines.begin() + static_cast<std::ptrdiff_t>(at), Line{"", key, value});
    }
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
    if (const Section* s = FindSection(section))
        for (const auto& l : s->lines)
            if (!l.key.empty()) keys.push_back(l.key);
    return keys;
}

std::vector<std::string> TIniFile::ReadSections() const {
    std::vector<std::string> names;
    for (const auto& s : sections_) names.push_back(s.name);
    return names;
}

void TIniFile::DeleteKey(const std::string& section, const std::string& key) {
    Section* s = FindSection(section);
    if (!s) return;
    for (auto it = s->lines.begin(); it != s->lines.end(); ++it) {
        if (!it->key.empty() && SameTextCI(it->key, key)) {
            s->lines.erase(it);
            modified_ = true;
            return;
        }
    }
}

void TIniFile::EraseSection(const std::string& section) {
    for (auto it = sections_.begin(); it != sections_.end(); ++it) {
        if (SameTextCI(it->name, section)) {
            sections_.erase(it);
            modified_ = true;
            return;
        }
    }
}

std::string TIniFile::Serialize() const {
    std::string out;
    for (const auto& p : preamble_) out += p + "\r\n";
    for (size_t i = 0; i < sections_.size(); ++i) {
        const Section& s = sections_[i];
        // A section added after others is set apart by a blank line, as the
        // profile API does.
        if ((i > 0 || !preamble_.empty()) && (out.size() < 4 || out.compare(out.size() - 4, 4, "\r\n\r\n") != 0))
            out += "\r\n";
        out += "[" + s.name + "]\r\n";
        for (const auto& l : s.lines) {
            if (!l.text.empty() || l.key.empty()) out += l.text + "\r\n";
            else out += l.key + "=" + l.value + "\r\n";
        }
    }
    return Utf8ToCp1251(out);
}

void TIniFile::UpdateFile() {
    if (!modified_) return;
    if (unreadable_) throw std::runtime_error(fileName_ + ": the file exists but cannot be read");
    WriteFileAtomically(fileName_, Serialize());
    modified_ = false;
}
