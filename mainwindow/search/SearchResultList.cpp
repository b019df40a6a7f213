#include "mainwindow/search/SearchResultList.h"

#include <QPainter>
#include <QPixmap>
#include <utility>

namespace kiv {

namespace {

// imlSearch: 0 the caption matched, 1 the text card matched.
QPixmap SearchImage(int index) {
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setPen(QColor(0, 0, 128));
    if (index == 0) {
        g.setBrush(QColor(255, 255, 200));
        g.drawRect(1, 4, 13, 8);
        g.drawLine(4, 8, 11, 8);
    } else {
        g.setBrush(Qt::white);
        g.drawRect(3, 1, 10, 13);
        for (int y = 4; y <= 11; y += 2) g.drawLine(5, y, 11, y);
    }
    return p;
}

// The row's two images side by side: the state image first, then the image.
QIcon RowIcon(bool title, bool text) {
    QPixmap p(34, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    if (title) g.drawPixmap(0, 0, SearchImage(0));
    if (text) g.drawPixmap(18, 0, SearchImage(1));
    return QIcon(p);
}

int IconIndex(const TSearchRow& row) { return int(row.TitleMatched) + 2 * int(row.TextMatched); }

}  // namespace

TSearchResultList::TSearchResultList(QObject* parent)
    : QAbstractListModel(parent), rows_(std::make_shared<std::vector<TSearchRow>>()) {
    for (int i = 0; i < 4; ++i) icons_[i] = RowIcon(i & 1, i & 2);
}

int TSearchResultList::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_->size());
}

QVariant TSearchResultList::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(rows_->size())) return {};
    const TSearchRow& row = (*rows_)[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole: return row.Text;
    case Qt::DecorationRole: return icons_[IconIndex(row)];
    case kStateImageRole: return row.TitleMatched ? 0 : -1;
    case kImageRole: return row.TextMatched ? 1 : -1;
    default: return {};
    }
}

void TSearchResultList::Append(TSearchRow row) {
    const int at = int(rows_->size());
    beginInsertRows({}, at, at);
    rows_->push_back(std::move(row));
    endInsertRows();
}

void TSearchResultList::Clear() {
    beginResetModel();
    rows_ = std::make_shared<std::vector<TSearchRow>>();
    endResetModel();
}

void TSearchResultList::KeepOnly(const std::vector<bool>& keep) {
    auto kept = std::make_shared<std::vector<TSearchRow>>();
    for (size_t i = 0; i < rows_->size(); ++i)
        if (i < keep.size() && keep[i]) kept->push_back((*rows_)[i]);
    beginResetModel();
    rows_ = std::move(kept);
    endResetModel();
}

}  // namespace kiv
