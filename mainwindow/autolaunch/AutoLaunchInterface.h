#pragma once
// What the other rooms of the main window ask of auto-launch: its part of the settings, the
// link a topic shows in the browser, and automatic viewing while Ctrl is held during
// keyboard navigation of the outline (the key handling calls these).
#include <string>

#include "mainwindow/WindowContext.h"

namespace kiv {

class TKivStringGrid;
struct TKivSettings;

class IAutoLaunch {
public:
    virtual ~IAutoLaunch() = default;
    // The delay, taken when the settings are read at start and put back before they are
    // written at close; the file gets it only from the delay menu, at once.
    virtual void LoadSettings(const TKivSettings& s) = 0;
    virtual void SaveSettings(TKivSettings& s) const = 0;
    // The row's first link when it is a web address or an existing document; else empty.
    virtual std::string FirstViewableLink(TKivStringGrid* grid, int row) = 0;
    // Ctrl went down (true) or up (false). Held, it arms the timer on topic changes; when it
    // comes up, automatic viewing switched on by CtrlNavigationKey goes off again.
    virtual void SetCtrlDown(bool down) = 0;
    // An outline navigation key with Ctrl: automatic viewing on until Ctrl comes up.
    virtual void CtrlNavigationKey() = 0;
    // While held (a topic being inserted) topic changes arm nothing.
    virtual void HoldAutoLaunch(bool held) = 0;
    // Fired for a topic without a viewable link: the browser pane closes unless the text card
    // shares it.
    virtual TWindowEvent<>& BrowserNotNeeded() = 0;
};

}  // namespace kiv
