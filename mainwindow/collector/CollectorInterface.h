#pragma once
// What the collector does for the other rooms: where its window stands, the window itself
// for what locks windows while saving, and the handlers of its e-mail and
// "What's This?" items.
#include <QPoint>

#include "mainwindow/WindowContext.h"

class QObject;
class QWidget;

namespace kiv {

class ICollector {
public:
    virtual ~ICollector() = default;

    // The collector window's position on the screen.
    virtual QPoint Position() const = 0;
    virtual void MoveTo(QPoint at) = 0;
    // The collector's own top-level window.
    virtual QWidget& TopWindow() = 0;
    // Fired as the collector's e-mail item is chosen.
    virtual TWindowEvent<>& SendEmailChosen() = 0;
    // Fired as its "What's This?" is chosen, with the item's help context.
    virtual TWindowEvent<int>& WhatsThisChosen() = 0;
};

}  // namespace kiv
