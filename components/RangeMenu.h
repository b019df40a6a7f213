#pragma once
// A menu listing a run of items that may be very long (every outline of a top level of a
// million topics): at most kRangeMenuItems entries a menu; a longer run is cut into ranges,
// each a submenu made and filled only when it is shown, so a popup costs the entries it
// shows, never the length of the run.
#include <QString>
#include <functional>

class QMenu;

namespace kiv {

constexpr int kRangeMenuItems = 50;

struct TRangeMenuItems {
    // The entry of item i, its data i.
    std::function<QString(int)> Text;
    // The title of the submenu holding items first to last.
    std::function<QString(int first, int last)> RangeTitle;
    std::function<void(int)> Chosen;
};

// Adds items [first, end) to menu, after what it holds.
void AddRangeMenuItems(QMenu* menu, int first, int end, const TRangeMenuItems& items,
                       int perMenu = kRangeMenuItems);

}  // namespace kiv
