#pragma once
// The preview's list of entries (lbxFiles): a list model over the entries
// and the delegate that draws them. An entry shows its file name, bold when
// the file carries an orientation, red when the run failed for it (white on
// the selection, black otherwise), grey when it was deleted while listed.
#include "ui/PreviewFileItem.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

#include <vector>

class TPreviewFileModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    const std::vector<TPreviewFileItem>& Items() const { return items_; }
    const TPreviewFileItem* Item(int row) const;
    int Count() const { return static_cast<int>(items_.size()); }

    // Replaces every entry (the view's selection is cleared).
    void SetItems(std::vector<TPreviewFileItem> items);
    void Clear() { SetItems({}); }
    // Changes entries in place, keeping their order and count; the view
    // redraws them afterwards.
    template <class Change>
    void ChangeItems(Change&& change) {
        change(items_);
        if (!items_.empty()) emit dataChanged(index(0), index(Count() - 1));
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<TPreviewFileItem> items_;
};

class TPreviewItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
