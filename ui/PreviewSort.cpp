/*
 * Orders the preview list by a sort mode. The text modes (name, extension, directory) compare
 * collator sort keys of an upper-cased part of the path. The other modes compare Number, Time,
 * Size, Oriented or Failed through ComesFirst. Both ways stable-sort an index order and then move
 * the entries into it. SlotOfSortMode names the fact a mode compares, which must be filled
 * (FillFact) before sorting.
 */
#include "ui/PreviewSort.h"

#include "platform/qt/ShownText.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <numeric>

namespace {

// Indexed by TPreviewSortMode, so the order here must match the enum's values.
const char* const kModeTexts[kResultSortModes] = {
    "без сортировки", "по имени", "по типу", "по дате", "по размеру", "ориентирован/не ориентирован",
    "с ошибкой/без ошибки", "по размещению",
};

// The part of an upper-cased path that a text mode compares: the file name,
// the extension (with its dot) or the directory (with its slash), as the
// list shows it (a name from an old disk as its Cyrillic text).
QString PathPart(const std::string& path, int mode) {
    const QString upper = ShownText(path).toUpper();
    // With no slash, lastIndexOf gives -1, so the name is the whole path and the directory is
    // empty.
    const qsizetype slash = upper.lastIndexOf(u'/');
    const QString name = upper.mid(slash + 1);
    switch (mode) {
        case smName: return name;
        case smType: {
            const qsizetype dot = name.lastIndexOf(u'.');
            // From the last dot, so "A.B.TIF" compares as ".TIF"; a name without a dot gives an
            // empty part.
            return dot < 0 ? QString() : name.mid(dot);
        }
        // Serves smLocation: "/A/B.TIF" gives "/A/", slash kept.
        default: return upper.left(slash + 1);
    }
}

// Sorts by locale-ordered text: one sort key per entry, made once.
std::vector<size_t> OrderByText(const std::vector<TPreviewFileItem>& items, int mode) {
    QCollator collator{QLocale::system()};
    std::vector<QCollatorSortKey> keys;
    keys.reserve(items.size());
    // One key per entry, built once here rather than on every comparison.
    for (const TPreviewFileItem& item : items) keys.push_back(collator.sortKey(PathPart(item.Path, mode)));
    std::vector<size_t> order(items.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a].compare(keys[b]) < 0; });
    return order;
}

// Missing values after all present ones.
template <class T>
bool LessPresentFirst(const std::optional<T>& a, const std::optional<T>& b) {
    // Two missing values compare equal; a present value comes before a missing one.
    if (!a || !b) return a && !b;
    return *a < *b;
}

bool ComesFirst(const TPreviewFileItem& a, const TPreviewFileItem& b, int mode) {
    switch (mode) {
        case smNone: return a.Number < b.Number;
        case smDate: return LessPresentFirst(a.Time, b.Time);
        case smSize: return LessPresentFirst(a.Size, b.Size);
        // False orders before true; entries with equal flags keep their order through the stable
        // sort.
        case smOriented: return !a.Oriented && b.Oriented;
        case smError: return !a.Failed && b.Failed;
        // Text modes never reach here; false keeps any other mode in its present order.
        default: return false;
    }
}

}  // namespace

// Any mode outside 0..7 gets an empty text.
const char* SortModeText(int mode) { return mode >= 0 && mode < kResultSortModes ? kModeTexts[mode] : ""; }

TPreviewSlot SlotOfSortMode(int mode) {
    switch (mode) {
        case smDate: return psTime;
        case smSize: return psSize;
        case smOriented: return psOriented;
        case smError: return psError;
        case smName:
        case smType:
        case smLocation: return psPath;
        // smNone and any unknown mode compare Number.
        default: return psNumber;
    }
}

void SortPreviewItems(std::vector<TPreviewFileItem>& items, int mode) {
    std::vector<size_t> order;
    if (mode == smName || mode == smType || mode == smLocation) {
        order = OrderByText(items, mode);
    } else {
        order.resize(items.size());
        std::iota(order.begin(), order.end(), size_t{0});
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return ComesFirst(items[a], items[b], mode); });
    }
    std::vector<TPreviewFileItem> sorted;
    sorted.reserve(items.size());
    // Entries are moved out in the new order; the moved-from vector is then replaced whole.
    for (size_t i : order) sorted.push_back(std::move(items[i]));
    items = std::move(sorted);
}
