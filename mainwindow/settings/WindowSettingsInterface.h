#pragma once
// What the other rooms read and set of the window's settings; the settings make the view
// switches they keep and run them.
#include "mainwindow/WindowContext.h"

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
    };
    virtual TViewSwitches ViewSwitches() const = 0;
    // Fired whenever Icon Titles changes: the tool bars are laid out again for captions under
    // the icons or not.
    virtual TWindowEvent<>& IconTitlesToggled() = 0;
};

}  // namespace kiv
