#pragma once
// The window's panes as other rooms (the keyboard map, the view switches, the settings)
// reach them: the panel layouts and the outliner and card panes (ILayouts), and the embedded
// browser over the text card in the card pane (IBrowser).
#include <string>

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

// The browser: its list of visited addresses, kept in "kiv.ini" section "VisitedLinks";
// whether it or the text card under it is shown in the card pane, and the switches between
// them; the page it shows.
class IBrowser {
public:
    // At the settings' load and save.
    virtual void LoadVisitedLinks() = 0;
    virtual void SaveVisitedLinks() = 0;

    // The browser pane, and the text card (beside the browser or filling the card pane),
    // shown in a shown card pane.
    virtual bool BrowserShown() const = 0;
    virtual bool TextCardShown() const = 0;
    // Shows or hides the browser pane; the first show makes the browser, and without one
    // the user is told why.
    virtual void ToggleBrowser() = 0;
    // The text card into or out of the pane beside the browser; with the browser closed,
    // the card pane's own command.
    virtual void ToggleTextCard() = 0;
    // Whether the browser's page is that link ("||" and file addresses compared as paths,
    // letter case ignored). False when there is no browser or no page.
    virtual bool IsShowing(const std::string& link) const = 0;

protected:
    ~IBrowser() = default;
};

}  // namespace kiv
