#pragma once
// The rows of the search pane's results list: per hit its row text, its topic's node and
// which parts matched, and nothing else, so a search of a hundred thousand hits costs little
// more than their texts. The row images are made once and shared by every row.
#include <QAbstractListModel>
#include <QIcon>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Node.h"

namespace kiv {

struct TSearchRow {
    QString Text;
    uint32_t ParentNest = 0;
    uint32_t Index = 0;
    uint32_t CardDir = 0;
    uint32_t ChildNest = 0;
    bool TitleMatched = false;
    bool TextMatched = false;

    // The topic's node, caption empty.
    TNode Node() const { return {ParentNest, Index, CardDir, ChildNest, {}}; }
};

class TSearchResultList : public QAbstractListModel {
public:
    // The images of a result row (-1 none).
    static constexpr int kStateImageRole = Qt::UserRole + 1;  // 0: the title matched
    static constexpr int kImageRole = Qt::UserRole + 2;       // 1: the text card matched

    explicit TSearchResultList(QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void Append(TSearchRow row);
    void Clear();
    // Keeps the rows whose flag is set, in order.
    void KeepOnly(const std::vector<bool>& keep);
    // The rows, shared with whoever must read them after the list has changed (a trail made
    // on demand from row i checks i against the rows it holds).
    std::shared_ptr<const std::vector<TSearchRow>> Rows() const { return rows_; }

private:
    std::shared_ptr<std::vector<TSearchRow>> rows_;
    QIcon icons_[4];  // by (title matched) + 2 * (text matched)
};

}  // namespace kiv
