#pragma once
// What the other rooms read and set of the window's settings; the settings make the view
// switches they keep and run them.
#include <functional>

class QAction;

namespace kiv {

class KivAction;

class IWindowSettings {
public:
    virtual ~IWindowSettings() = default;

    // The colour scheme in use, kept at shut-down.
    virtual int ColorSchemeIndex() const = 0;
    virtual void SetColorSchemeIndex(int index) = 0;
    // The view switches whose checks the settings keep, for the View menu.
    struct TViewSwitches {
        KivAction* IconTitles = nullptr;
        KivAction* AlwaysShowBars = nullptr;
        QAction* BoxedTopicView = nullptr;
    };
    virtual TViewSwitches ViewSwitches() const = 0;
    // The tool bars laid out again for captions under the icons or not, run whenever Icon
    // Titles changes; handed over by the room that lays the bars out.
    virtual void SetIconTitlesLayout(std::function<void()> layOut) = 0;
};

}  // namespace kiv
