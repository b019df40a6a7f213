#pragma once
// What the other rooms read and set of the window's settings; the view switches belong to
// the rooms they show or hide.
class QAction;

namespace kiv {

class KivAction;

class IWindowSettings {
public:
    virtual ~IWindowSettings() = default;

    // The colour scheme in use, kept at shut-down.
    virtual int ColorSchemeIndex() const = 0;
    virtual void SetColorSchemeIndex(int index) = 0;
    // The view switches whose checks the settings keep, for the room that acts on them.
    struct TViewSwitches {
        KivAction* IconTitles = nullptr;
        KivAction* AlwaysShowBars = nullptr;
        QAction* BoxedTopicView = nullptr;
    };
    virtual TViewSwitches ViewSwitches() const = 0;
};

}  // namespace kiv
