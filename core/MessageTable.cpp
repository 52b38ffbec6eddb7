/*
 * Parses the built-in message text once, on first use, into a map from message number to unescaped
 * text, which both MessageText and MessageExists read.
 */
#include "core/MessageTable.h"

#include <charconv>
#include <cstddef>
#include <string_view>
#include <unordered_map>

extern const unsigned char kMessageTableData[];
extern const std::size_t kMessageTableSize;

namespace {

std::string Unescape(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            char n = s[++i];
            // Only n and t are special; any other escaped character, the backslash included,
            // stands for itself, and a backslash ending the line is kept.
            out += n == 'n' ? '\n' : n == 't' ? '\t' : n;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::unordered_map<int, std::string> ParseTable() {
    std::unordered_map<int, std::string> table;
    std::string_view text(reinterpret_cast<const char*>(kMessageTableData), kMessageTableSize);
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        // Windows line ends are accepted.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        size_t tab = line.find('\t');
        // A line with no tab, or whose text before the tab is not wholly an integer, is skipped; a
        // later line with the same number replaces an earlier one.
        if (tab == std::string_view::npos) continue;
        int id = 0;
        auto [p, ec] = std::from_chars(line.data(), line.data() + tab, id);
        if (ec != std::errc() || p != line.data() + tab) continue;
        table[id] = Unescape(line.substr(tab + 1));
    }
    return table;
}

const std::unordered_map<int, std::string>& Table() {
    static const auto table = ParseTable();
    return table;
}

}  // namespace

const std::string& MessageText(int id) {
    const auto& table = Table();
    auto it = table.find(id);
    if (it != table.end()) return it->second;
    // The returned reference stays valid until this thread asks for another unknown number.
    static thread_local std::string missing;
    missing = "<message " + std::to_string(id) + ">";
    return missing;
}

bool MessageExists(int id) { return Table().count(id) != 0; }
