#pragma once
// What the collector does for the other rooms: its start position and its part of
// "kiv.ini", the window itself for what locks windows while saving, and the handlers of its
// e-mail and "What's This?" items.
#include <QPoint>

#include "mainwindow/WindowContext.h"

class QObject;
class QWidget;

namespace kiv {

struct TKivSettings;

class ICollector {
public:
    virtual ~ICollector() = default;

    // Where the collector window starts: the settings decide it with the main window's
    // geometry, from the screen.
    virtual void MoveTo(QPoint at) = 0;
    // Where the user left the window (its own drag or the desktop's moved it), put into the
    // settings before they are written at close.
    virtual void SaveSettings(TKivSettings& s) const = 0;
    // The collector's own top-level window.
    virtual QWidget& TopWindow() = 0;
    // Fired as the collector's e-mail item is chosen.
    virtual TWindowEvent<>& SendEmailChosen() = 0;
    // Fired as its "What's This?" is chosen, with the item's help context.
    virtual TWindowEvent<int>& WhatsThisChosen() = 0;
};

}  // namespace kiv
