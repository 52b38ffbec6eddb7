/*
 * Matches one folded file name against one folded mask. Translate first gives each mask character
 * its wildcard role, judged from that character and the one after it. TMatcher then walks name and
 * mask positions with memoised recursion: Match(n, m) says whether the name from n matches the
 * mask from m. Each (n, m) answer is cached in a table of (name length + 1)·(mask length + 1)
 * entries, so backtracking over stars repeats no work. The matcher holds a reference to the name,
 * so it lives only inside MatchesFileMask.
 */
#include "core/FileMask.h"

#include <cstdint>
#include <vector>

namespace {

// The mask's characters with the desktop's wildcard roles.
enum class TMaskItem : char { Star, StarToLastDot, OneOrNone, DotOrEnd, Literal };

struct TMaskChar {
    TMaskItem Item;
    char32_t Char;
};

std::vector<TMaskChar> Translate(const std::u32string& mask) {
    std::vector<TMaskChar> out;
    for (size_t i = 0; i < mask.size(); ++i) {
        const char32_t c = mask[i];
        // At the end of the mask next is U'\0', which is what makes a trailing "." a DotOrEnd.
        const char32_t next = i + 1 < mask.size() ? mask[i + 1] : U'\0';
        if (c == U'?') out.push_back({TMaskItem::OneOrNone, c});
        else if (c == U'*' && next == U'.') out.push_back({TMaskItem::StarToLastDot, c});
        else if (c == U'*') out.push_back({TMaskItem::Star, c});
        else if (c == U'.' && (next == U'*' || next == U'?' || next == U'\0')) out.push_back({TMaskItem::DotOrEnd, c});
        else out.push_back({TMaskItem::Literal, c});
    }
    return out;
}

class TMatcher {
public:
    TMatcher(const std::u32string& name, std::vector<TMaskChar> mask)
        : name_(name), mask_(std::move(mask)), lastDot_(name.rfind(U'.')),
          memo_((name.size() + 1) * (mask_.size() + 1), kUnknown) {}

    bool Match(size_t n, size_t m) {
        // The table is laid out row by name position n and column by mask position m.
        int8_t& known = memo_[n * (mask_.size() + 1) + m];
        if (known == kUnknown) known = Compute(n, m) ? 1 : 0;
        return known == 1;
    }

private:
    static constexpr int8_t kUnknown = -1;

    bool Compute(size_t n, size_t m) {
        // Once the mask is used up, the match succeeds only if the name is used up too.
        if (m == mask_.size()) return n == name_.size();
        const TMaskChar& c = mask_[m];
        const bool atEnd = n == name_.size();
        switch (c.Item) {
            case TMaskItem::Star:
                for (size_t k = n; k <= name_.size(); ++k)
                    if (Match(k, m + 1)) return true;
                return false;
            case TMaskItem::StarToLastDot: {
                // It may not take the name's last dot itself.
                const size_t limit = lastDot_ != std::string::npos && lastDot_ >= n ? lastDot_ : name_.size();
                for (size_t k = n; k <= limit; ++k)
                    if (Match(k, m + 1)) return true;
                return false;
            }
            case TMaskItem::OneOrNone:
                // At a dot or at the end of the name, "?" consumes nothing.
                if (atEnd || name_[n] == U'.') return Match(n, m + 1);
                return Match(n + 1, m + 1);
            case TMaskItem::DotOrEnd:
                if (atEnd) return Match(n, m + 1);
                // Away from the end of the name, only a real dot satisfies this item.
                return name_[n] == U'.' && Match(n + 1, m + 1);
            case TMaskItem::Literal:
                return !atEnd && name_[n] == c.Char && Match(n + 1, m + 1);
        }
        return false;
    }

    const std::u32string& name_;
    const std::vector<TMaskChar> mask_;
    const size_t lastDot_;
    std::vector<int8_t> memo_;
};

}  // namespace

bool MatchesFileMask(const std::u32string& foldedName, const std::u32string& foldedMask) {
    return TMatcher(foldedName, Translate(foldedMask)).Match(0, 0);
}
