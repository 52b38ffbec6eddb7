#pragma once
// The preview's facts grid (grdInfo) laid out in its panel: the captions'
// and the values' columns share the panel as their texts need
// (InfoColumnWidths, ui/PreviewFacts.h), the captions give way first, and a
// caption cut short still tells its row from the others.
//
// A caption cut short loses the end of its first word first, keeping the
// word's first letter ("Точ… 1  X", "Ш…, пикс."), then what follows that
// word, from its start ("Т…1  X"): the rows differ in the first letters of
// the name ("Ширина", "Высота") and in what follows it (the point's number
// and axis, the unit). A caption of one word keeps its start
// ("Номенкл…"). The caption column gives way before the value column, but
// not below the room at which the cut captions still differ pairwise. A
// value cut short loses its middle (the grid's elide mode). Every text
// shown cut has its whole text in its cell's hint.
#include <QString>
#include <QStyledItemDelegate>

#include <functional>
#include <vector>

class QTableWidget;

// The text a cell shows where it is not the cell's own text (a caption cut
// to its column); the cell's text stays the whole fact.
inline constexpr int kInfoShownTextRole = Qt::UserRole + 1;

// Draws each cell's shown text, where it has one.
class TInfoGridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

// The ways to cut a caption short, the whole caption first, then ever
// shorter (see above).
std::vector<QString> CaptionCuts(const QString& caption);

// The pixels a cell takes to show a text whole.
using TTextNeed = std::function<int(const QString& text)>;

// The least width at which the captions, each shown as the first of its
// cuts that fits, still differ pairwise.
int LeastCaptionWidth(const std::vector<QString>& captions, const TTextNeed& need);

// The first of the cuts that fits `width`, else the shortest.
QString FittingCut(const std::vector<QString>& cuts, int width, const TTextNeed& need);

// Gives the grid's two columns their widths in `available` pixels, cuts the
// captions to their column and puts the whole text of every text shown cut
// into its cell's hint.
void LayOutInfoColumns(QTableWidget& grid, int available);
