#pragma once
// The commands a room holds while the open datastructure waits for its password. Each is
// disabled when the lock comes, stays disabled through its update handler, and gets back the
// state it had when the lock goes. A menu is held with the items it has when the lock comes,
// so items made while the room filled it are held too. An action two rooms hold (a room's
// item in another room's menu) is given back once the last of them lets go.
#include <QPointer>
#include <initializer_list>
#include <vector>

class QAction;
class QMenu;

namespace kiv {

class TLockedCommands {
public:
    // The room's commands and its own menus (each with its menu item), as they are now; a
    // null one is passed over. Unlocking gives back what the lock took.
    void SetLocked(bool locked, std::initializer_list<QAction*> actions,
                   std::initializer_list<QMenu*> menus = {});

private:
    std::vector<QPointer<QAction>> taken_;
    bool locked_ = false;
};

}  // namespace kiv
