#pragma once
// Counts the paint events each watched widget receives, to tell what a change repaints.
#include <QEvent>
#include <QObject>
#include <map>

namespace kiv::test {

class PaintCounter : public QObject {
public:
    void Watch(QObject* w) {
        w->installEventFilter(this);
        counts_[w] = 0;
    }
    int Paints(QObject* w) const {
        const auto it = counts_.find(w);
        return it == counts_.end() ? 0 : it->second;
    }
    int Total() const {
        int n = 0;
        for (const auto& [w, c] : counts_) n += c;
        return n;
    }
    void Reset() {
        for (auto& [w, n] : counts_) n = 0;
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++counts_[o];
        return false;
    }

private:
    std::map<QObject*, int> counts_;
};

}  // namespace kiv::test
