#include "components/RangeMenu.h"

#include <QAction>
#include <QMenu>
#include <algorithm>
#include <cstdint>
#include <memory>

namespace kiv {

void AddRangeMenuItems(QMenu* menu, int first, int end, const TRangeMenuItems& items, int perMenu) {
    perMenu = std::max(perMenu, 2);
    const int n = end - first;
    if (n <= perMenu) {
        for (int i = first; i < end; ++i) {
            QAction* a = menu->addAction(items.Text(i));
            a->setData(i);
            QObject::connect(a, &QAction::triggered, menu,
                             [chosen = items.Chosen, i] { chosen(i); });
        }
        return;
    }
    // The smallest power of perMenu that cuts the run into at most perMenu ranges: the
    // ranges of every level are whole ones of the level below.
    int64_t size = perMenu;
    while (size * perMenu < n) size *= perMenu;
    const auto shared = std::make_shared<TRangeMenuItems>(items);
    for (int64_t lo = first; lo < end; lo += size) {
        const int a = int(lo), b = int(std::min<int64_t>(lo + size, end));
        if (b - a == 1) {
            AddRangeMenuItems(menu, a, b, items, perMenu);
            continue;
        }
        QMenu* sub = new QMenu(items.RangeTitle(a, b - 1), menu);
        menu->addMenu(sub);
        QObject::connect(sub, &QMenu::aboutToShow, sub, [sub, a, b, shared, perMenu] {
            if (sub->isEmpty()) AddRangeMenuItems(sub, a, b, *shared, perMenu);
        });
    }
}

}  // namespace kiv
