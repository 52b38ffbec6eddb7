/*
 * Implements the model and delegate behind the preview's file list. The model owns the entries and
 * gives the view only each entry's display name. The delegate draws without that text role: it
 * reads the entry through Item to choose the background, weight and colour.
 */
#include "ui/PreviewFileList.h"

#include "platform/qt/ShownText.h"

#include <QPainter>

#include <algorithm>

namespace {
constexpr int kItemHeight = 13;
constexpr int kTextLeft = 2;
}  // namespace

const TPreviewFileItem* TPreviewFileModel::Item(int row) const {
    // A row outside the list gives nullptr, which data and paint both treat as nothing to show.
    return row >= 0 && row < Count() ? &items_[static_cast<size_t>(row)] : nullptr;
}

void TPreviewFileModel::SetItems(std::vector<TPreviewFileItem> items) {
    beginResetModel();
    items_ = std::move(items);
    endResetModel();
}

// A flat list has no children, so any valid parent has 0 rows.
int TPreviewFileModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }

QVariant TPreviewFileModel::data(const QModelIndex& index, int role) const {
    const TPreviewFileItem* item = Item(index.row());
    if (!item || role != Qt::DisplayRole) return {};
    return ShownText(item->Name);
}

void TPreviewItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    const auto* model = static_cast<const TPreviewFileModel*>(index.model());
    const TPreviewFileItem* item = model->Item(index.row());
    if (!item) return;
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    painter->fillRect(option.rect, option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
    QFont font = option.font;
    font.setBold(item->Oriented);
    painter->setFont(font);
    QColor colour = selected ? QColor(Qt::white) : QColor(Qt::black);
    // Later checks win: a deleted entry is grey even if its run failed, and a failed entry is red
    // even when selected.
    if (item->Failed) colour = Qt::red;
    if (item->Gone) colour = Qt::gray;
    painter->setPen(colour);
    const QRect text = option.rect.adjusted(kTextLeft, 0, 0, 0);
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, ShownText(item->Name));
    painter->restore();
}

QSize TPreviewItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // The height is 13 pixels, or the font's height when that is taller.
    size.setHeight(std::max(kItemHeight, QFontMetrics(option.font).height()));
    return size;
}
