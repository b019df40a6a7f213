#include "mainwindow/LockedCommands.h"

#include <QAction>
#include <QMenu>
#include <algorithm>

#include "platform/qt/KivAction.h"

namespace kiv {

namespace {

// Kept on the action, so that every holder of it sees one count and one saved state.
constexpr const char* kHolds = "kivLockHolds";
constexpr const char* kEnabledBefore = "kivEnabledBeforeLock";
constexpr const char* kUpdateHeld = "kivLockHeldInUpdate";

void Collect(QMenu* menu, std::vector<QAction*>& out) {
    for (QAction* a : menu->actions()) {
        if (a->isSeparator()) continue;
        out.push_back(a);
        if (a->menu()) Collect(a->menu(), out);
    }
}

void Take(QAction* a) {
    const int holds = a->property(kHolds).toInt();
    if (holds == 0) a->setProperty(kEnabledBefore, a->isEnabled());
    a->setProperty(kHolds, holds + 1);
    a->setEnabled(false);
    // Its own update would enable it again.
    auto* k = qobject_cast<KivAction*>(a);
    if (!k || k->property(kUpdateHeld).toBool()) return;
    k->setProperty(kUpdateHeld, true);
    auto own = k->OnUpdate;
    k->OnUpdate = [own](KivAction* s) {
        if (own) own(s);
        if (s->property(kHolds).toInt() > 0) s->SetEnabled(false);
    };
}

void GiveBack(QAction* a) {
    const int holds = a->property(kHolds).toInt();
    if (holds <= 0) return;
    a->setProperty(kHolds, holds - 1);
    if (holds == 1) a->setEnabled(a->property(kEnabledBefore).toBool());
}

}  // namespace

void TLockedCommands::SetLocked(bool locked, std::initializer_list<QAction*> actions,
                                std::initializer_list<QMenu*> menus) {
    if (locked == locked_) return;
    locked_ = locked;
    if (locked) {
        std::vector<QAction*> all;
        for (QAction* a : actions)
            if (a) all.push_back(a);
        for (QMenu* m : menus)
            if (m) {
                all.push_back(m->menuAction());
                Collect(m, all);
            }
        for (QAction* a : all) {
            if (std::find(taken_.begin(), taken_.end(), a) != taken_.end()) continue;
            taken_.emplace_back(a);
            Take(a);
        }
        return;
    }
    // Items that went with a menu rebuilt meanwhile are gone from the list by themselves.
    for (const auto& a : taken_)
        if (a) GiveBack(a);
    taken_.clear();
    KivAction::ScheduleUpdate();
}

}  // namespace kiv
