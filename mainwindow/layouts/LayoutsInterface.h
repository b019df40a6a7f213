#pragma once
// The panel layouts as other rooms (the keyboard map, the commands that need the
// outliner) reach them.

namespace kiv {

class KivAction;
struct TKivSettings;

class ILayouts {
public:
    // The layout in force, 0..7.
    virtual int CurrentLayout() const = 0;
    // As the layout's command does: the checked layout chosen again hides the outliner.
    virtual void ApplyPanelLayout(int layout) = 0;
    // F12: the next layout of the layout menu.
    virtual void ToggleLayout() = 0;
    // Hide or show the outliner pane / the card pane, as their commands do.
    virtual void HideOrShowOutliner() = 0;
    virtual void HideOrShowCardPane() = 0;
    virtual bool OutlinerShown() const = 0;
    virtual bool CardPaneShown() const = 0;
    // The panes moved by the user or by another room: panel widths and proportions follow.
    virtual void ArrangePanels() = 0;
    // Always Show Bars: whether the strips stay while the outliner is hidden; its command,
    // for the View menu.
    virtual KivAction& AlwaysShowBarsCommand() = 0;
    // Its part (the stored layout, applied once the window is built, the compact
    // layout selection, Always Show Bars) of "kiv.ini": taken when
    // the settings are read at start, put back before they
    // are written at close.
    virtual void LoadSettings(const TKivSettings& s) = 0;
    virtual void SaveSettings(TKivSettings& s) const = 0;

protected:
    ~ILayouts() = default;
};

}  // namespace kiv
