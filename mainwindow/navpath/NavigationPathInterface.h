#pragma once
// What the navigation path does for the other rooms: the path shown again, a level of the
// trail gone to, the outline and open-datastructure tabs chosen, the path's colours, and
// the hooks hoisting, the key map and the datastructure room hand it.
#include <QString>
#include <string>

#include "mainwindow/WindowContext.h"
#include "platform/qt/Colors.h"

namespace kiv {

struct TKivSettings;

// The path's view switches as the settings keep them.
struct TNavigationViewSwitches {
    bool InterBaseTabs = false;
    bool OutlineTabs = false;
    bool FullPath = false;
    bool Arrows = false;
};

class INavigationPath {
public:
    virtual ~INavigationPath() = default;

    // The path shows the current trail again.
    virtual void UpdateNavigationPath() = 0;
    // The mode the path's right end shows ("whole", "outline", "hoisted").
    virtual void SetNavigateMode(const QString& mode) = 0;
    // The panels are reloaded so that level of the trail shows; fromPath when the user
    // chose it on the path (a level on show then only takes the focus).
    virtual void NavigateToLevel(int level, bool fromPath) = 0;
    // The panels one level down (the last panel in use takes the level below), as the
    // command Shift Panels Right.
    virtual void ShiftPanelsRight() = 0;
    // The panel before becomes active, or from panel 1 the panels go one level up.
    virtual void ShiftPanelsLeft() = 0;

    // The open datastructure's trail, changed here only: the trail to follow (shared with
    // an outline tab or a Thread; none while nothing is open), its levels taken from another
    // trail, its levels gone (the hoisted nodes stay), and the hoisted nodes it starts from.
    virtual void UseTrail(TNavigatorPtr trail) = 0;
    virtual void CopyTrail(const TNavigator& from) = 0;
    virtual void ClearTrail() = 0;
    virtual void SetHoistedNodes(const TNodeArray& nodes) = 0;

    // The outline chosen in the open datastructure, or 0 with none open.
    virtual int OutlineIndex() const = 0;
    // The outline tab chosen, -1 without one.
    virtual int OutlineTabIndex() const = 0;
    // Chooses outline tab i (0: the whole datastructure) when there is one.
    virtual void SelectOutlineTab(int i) = 0;
    // Chooses tab index of the open-datastructures strip, which opens that datastructure;
    // false when the strip has no such tab.
    virtual bool SelectOpenDatastructureTab(int index) = 0;
    // The path takes a colour scheme's background and caption colours.
    virtual void SetPathColors(TColor background, TColor font) = 0;

    // Fired after the trail followed the active panel.
    virtual TWindowEvent<>& TrailFollowedActivePanel() = 0;
    // A datastructure was opened, or an open failed and none is: the tabs, the outlines
    // and the path show what is open now.
    virtual void DatastructureChanged() = 0;

    // The view switches as they are checked.
    virtual TNavigationViewSwitches ViewSwitches() const = 0;
    // Its part of "kiv.ini" (the view switches, checked and their strips shown as saved): taken when the settings are read at start, put
    // back before they are written at close.
    virtual void LoadSettings(const TKivSettings& s) = 0;
    virtual void SaveSettings(TKivSettings& s) const = 0;
    // The outliner was hidden or shown again: the full-path command is on only with it.
    virtual void OutlinerShownChanged(bool shown) = 0;
};

// What the path asks of the hoisting (it publishes it): a complete de-hoist before an outline
// tab is gone to while hoisted.
class IPathHoist {
public:
    virtual ~IPathHoist() = default;
    virtual void LeaveHoistForOutlineTab() = 0;
};

// What the path's arrow buttons ask of the key map (it publishes it): the arrow key
// (Qt::Key_Up ...) pressed as on the active panel.
class IPathArrowKeys {
public:
    virtual ~IPathArrowKeys() = default;
    virtual void PressArrow(int key) = 0;
};

// What the path and the datastructure room ask of the Threads (the marks publish it): a trail
// takes the active panel's current topic.
class ITrailMarks {
public:
    virtual ~ITrailMarks() = default;
    virtual void AddCurrentTopicToMarks(TNavigator& trail) = 0;
};

}  // namespace kiv
