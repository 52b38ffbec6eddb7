/*
 * Lays out the facts grid's two columns and shortens the captions that do not fit.
 * LayOutInfoColumns measures every cell's text through CellNeed and passes the row needs to
 * InfoColumnWidths, with LeastCaptionWidth as the caption column's floor. It then stores each cut
 * caption's shown text under kInfoShownTextRole and gives every cut cell its whole text as a tool
 * tip. CaptionCuts lists a caption's shortenings from whole to shortest, and FittingCut and
 * FirstThatFits pick the first one that fits. TInfoGridDelegate paints the stored shown text, so a
 * caption looks cut only after a layout has stored it.
 */
#include "ui/PreviewInfoGrid.h"

#include "ui/PreviewFacts.h"

#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableWidget>

#include <algorithm>
#include <set>

namespace {

const QString kEllipsis = QStringLiteral("…");

// A text's cuts, each with the width its cell needs to show it.
using TMeasuredCuts = std::vector<std::pair<int, QString>>;

// Each cut is measured once, so LeastCaptionWidth can try many widths without measuring again.
TMeasuredCuts MeasuredCuts(const QString& caption, const TTextNeed& need) {
    TMeasuredCuts cuts;
    for (const QString& cut : CaptionCuts(caption)) cuts.emplace_back(need(cut), cut);
    return cuts;
}

// Never empty, because CaptionCuts always starts with the whole caption, so back() (the shortest
// cut) is always there as the fallback.
const QString& FirstThatFits(const TMeasuredCuts& cuts, int width) {
    const auto fits = std::find_if(cuts.begin(), cuts.end(), [width](const auto& cut) { return cut.first <= width; });
    return fits != cuts.end() ? fits->second : cuts.back().second;
}

// What the grid's cells take to show a text whole: the delegate's measure
// of it (the style's, with its margins) and the grid line.
TTextNeed CellNeed(const QTableWidget& grid) {
    // The lambda holds a reference to the grid, so it must not outlive it; LayOutInfoColumns uses
    // it only during its own call.
    return [&grid](const QString& text) {
        // An empty text takes no room, not even the item margins or the grid line.
        if (text.isEmpty()) return 0;
        QStyleOptionViewItem option;
        option.initFrom(grid.viewport());
        option.font = grid.font();
        option.features = QStyleOptionViewItem::HasDisplay;
        option.text = text;
        // One more pixel for the grid line when the grid draws one.
        const QSize size = grid.style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), &grid);
        return size.width() + (grid.showGrid() ? 1 : 0);
    };
}

}  // namespace

void TInfoGridDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    // Only captions that LayOutInfoColumns cut carry the role; a cleared (invalid) value leaves
    // the cell's own text.
    const QVariant shown = index.data(kInfoShownTextRole);
    if (shown.isValid()) option->text = shown.toString();
}

std::vector<QString> CaptionCuts(const QString& caption) {
    std::vector<QString> cuts{caption};
    const qsizetype length = caption.size();
    // Index of the first non-letter, or the length when all are letters. For "Точка 1  X", word is
    // 5, so the cuts run "Точк… 1  X" … "Т… 1  X", then "Т…1  X" … "Т…X". For "Номенклатура", word
    // equals the length and the second loop adds nothing. An empty caption yields only itself.
    const qsizetype word =
        std::find_if(caption.begin(), caption.end(), [](QChar c) { return !c.isLetter(); }) - caption.begin();
    // The first word gives way from its end, down to its first letter ...
    for (qsizetype kept = word - 1; kept >= 1; --kept)
        cuts.push_back(caption.left(kept) + kEllipsis + caption.mid(word));
    // ... then what follows it, from its start.
    for (qsizetype from = word + 1; from < length; ++from)
        cuts.push_back(caption.left(1) + kEllipsis + caption.mid(from));
    return cuts;
}

// Measures the cuts in order until one fits; cuts must not be empty, since back() is the fallback.
QString FittingCut(const std::vector<QString>& cuts, int width, const TTextNeed& need) {
    const auto fits = std::find_if(cuts.begin(), cuts.end(), [&](const QString& cut) { return need(cut) <= width; });
    return fits != cuts.end() ? *fits : cuts.back();
}

int LeastCaptionWidth(const std::vector<QString>& captions, const TTextNeed& need) {
    // What a caption shows changes only at the widths its cuts need.
    std::vector<TMeasuredCuts> cutsOf;
    std::set<int> widths;
    // The set drops duplicates, which could never differ and would stop the walk at once; empty
    // captions show nothing and are skipped.
    for (const QString& caption : std::set<QString>(captions.begin(), captions.end())) {
        if (caption.isEmpty()) continue;
        cutsOf.push_back(MeasuredCuts(caption, need));
        for (const auto& cut : cutsOf.back()) widths.insert(cut.first);
    }
    // Every caption shows whole at the widest width, since each whole caption's need is one of the
    // widths; with no captions the floor is 0.
    int least = widths.empty() ? 0 : *widths.rbegin();
    // Walks the widths downward and returns the last one at which all shown cuts still differ. For
    // "Точка 1  X" and "Точка 2  X", "Т…1  X" and "Т…2  X" still differ, but once both show "Т…
    // X" the width before is returned.
    for (auto width = widths.rbegin(); width != widths.rend(); ++width) {
        std::set<QString> shown;
        for (const TMeasuredCuts& cuts : cutsOf)
            if (!shown.insert(FirstThatFits(cuts, *width)).second) return least;
        least = *width;
    }
    return least;
}

void LayOutInfoColumns(QTableWidget& grid, int available) {
    const TTextNeed need = CellNeed(grid);
    const auto needOf = [&](const QTableWidgetItem* item) { return item ? need(item->text()) : 0; };
    std::vector<TInfoRowNeeds> needs;
    std::vector<QString> captions;
    for (int row = 0; row < grid.rowCount(); ++row) {
        // Captions are gathered only from rows that have a caption item, but every row adds a
        // need, with 0 for a missing cell.
        if (const QTableWidgetItem* caption = grid.item(row, 0)) captions.push_back(caption->text());
        needs.push_back({needOf(grid.item(row, 0)), needOf(grid.item(row, 1))});
    }
    const auto [captionWidth, valueWidth] = InfoColumnWidths(available, needs, LeastCaptionWidth(captions, need));
    grid.setColumnWidth(0, captionWidth);
    grid.setColumnWidth(1, valueWidth);
    for (int row = 0; row < grid.rowCount(); ++row) {
        if (QTableWidgetItem* caption = grid.item(row, 0)) {
            // Cut only when the whole caption does not fit; otherwise the role and tool tip are
            // cleared, so a cut from an earlier, narrower layout does not linger.
            const bool cut = needOf(caption) > captionWidth;
            caption->setData(kInfoShownTextRole,
                             cut ? QVariant(FittingCut(CaptionCuts(caption->text()), captionWidth, need)) : QVariant());
            caption->setToolTip(cut ? caption->text() : QString());
        }
        // Value cells get only the tool tip; the grid's elide mode shortens their shown text.
        if (QTableWidgetItem* value = grid.item(row, 1))
            value->setToolTip(needOf(value) > valueWidth ? value->text() : QString());
    }
}
