// A long run of menu items: short runs are listed whole; long ones by ranges, each filled
// only when shown, every item reached once, in order, and chosen by its index.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <vector>

#include "components/RangeMenu.h"

namespace kiv {
namespace {

struct Made {
    int texts = 0;
    std::vector<int> chosen;
    TRangeMenuItems Items() {
        TRangeMenuItems items;
        items.Text = [this](int i) {
            ++texts;
            return QStringLiteral("item %1").arg(i);
        };
        items.RangeTitle = [](int first, int last) {
            return QStringLiteral("%1-%2").arg(first).arg(last);
        };
        items.Chosen = [this](int i) { chosen.push_back(i); };
        return items;
    }
};

// Every item below menu in order, showing each submenu as the user would.
void Walk(QMenu* menu, std::vector<int>& items, int& menus, int& widest) {
    ++menus;
    emit menu->aboutToShow();
    widest = std::max(widest, int(menu->actions().size()));
    for (QAction* a : menu->actions()) {
        if (QMenu* sub = a->menu()) Walk(sub, items, menus, widest);
        else items.push_back(a->data().toInt());
    }
}

TEST(RangeMenu, ListsEveryItemOnceWithAtMostSoManyAMenu) {
    struct Case {
        int first, end, perMenu, menus;
    };
    for (const Case c : {Case{0, 0, 5, 1}, Case{0, 5, 5, 1}, Case{1, 7, 5, 2}, Case{0, 26, 5, 7},
                         Case{3, 130, 5, 33}, Case{0, 10000, 50, 205}}) {
        SCOPED_TRACE(c.end);
        Made made;
        QMenu menu;
        AddRangeMenuItems(&menu, c.first, c.end, made.Items(), c.perMenu);
        EXPECT_LE(made.texts, c.perMenu) << "only the shown menu's items are made";
        std::vector<int> items, expected;
        int menus = 0, widest = 0;
        Walk(&menu, items, menus, widest);
        for (int i = c.first; i < c.end; ++i) expected.push_back(i);
        EXPECT_EQ(items, expected);
        EXPECT_LE(widest, c.perMenu);
        EXPECT_EQ(menus, c.menus);
    }
}

TEST(RangeMenu, RangesAreTitledAndItemsChosenByIndex) {
    Made made;
    QMenu menu;
    AddRangeMenuItems(&menu, 1, 12, made.Items(), 4);
    QStringList titles;
    for (QAction* a : menu.actions()) titles << a->text();
    EXPECT_EQ(titles, (QStringList{"1-4", "5-8", "9-11"}));
    QMenu* second = menu.actions()[1]->menu();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->isEmpty()) << "filled when shown";
    emit second->aboutToShow();
    emit second->aboutToShow();
    ASSERT_EQ(second->actions().size(), 4);
    EXPECT_EQ(second->actions()[2]->text(), QStringLiteral("item 7"));
    second->actions()[2]->trigger();
    EXPECT_EQ(made.chosen, std::vector<int>{7});
}

}  // namespace
}  // namespace kiv
