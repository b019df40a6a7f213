#pragma once
// The window's side of "kiv.ini": read once at creation and written once at shut-down. It
// applies and collects the main window's geometry, and places the collector as the screen
// decides both together; the rooms with a part of their own (the text card, the path, the
// marks, the colour schemes, the app events, the datastructure, the layouts, the panels, the
// outline, auto-launch) take and give it through their LoadSettings/SaveSettings pair, the
// collector gives its position through its SaveSettings, and the browser its visited links
// through its own verbs.
#include <QMargins>
#include <QObject>
#include <QRect>
#include <optional>

#include "mainwindow/appevents/AppEventsInterface.h"
#include "mainwindow/autolaunch/AutoLaunchInterface.h"
#include "mainwindow/datastructure/DatastructureInterface.h"
#include "mainwindow/layouts/LayoutsInterface.h"
#include "mainwindow/marks/MarksInterface.h"
#include "mainwindow/navpath/NavigationPathInterface.h"
#include "mainwindow/outline/OutlineInterface.h"
#include "mainwindow/schemes/ColorSchemesInterface.h"
#include "platform/qt/KivAction.h"
#include "mainwindow/Published.h"
#include "mainwindow/panels/PanelsInterface.h"
#include "mainwindow/textcard/TextCardInterface.h"
#include "mainwindow/collector/CollectorInterface.h"

class QAction;
class QMenu;

namespace kiv {

class IWindowContext;
struct TStartGeometry;

class TWindowSettings : public QObject {
    Q_OBJECT
public:
    explicit TWindowSettings(IWindowContext& ctx);

    void LoadSettings();
    void SaveSettings();
    // A window that fills the work area at a first start does so with its frame, whose size
    // is known only once the window is on the screen: the frame calls this when the window
    // is shown, moved or resized, until the frame has been fitted.
    void FitFrame();

private:
    void ApplyGeometry(const TStartGeometry& g);

    IWindowContext& ctx_;
    TNeed<IPanels> panels_;
    TNeed<ICollector> collector_;
    TNeed<IAutoLaunch> autoLaunch_;
    TNeed<IBrowser> browser_;
    TNeed<ILayouts> layouts_;
    TNeed<IOutline> outline_;
    TNeed<ITextCard> textCard_;
    TNeed<IMarks> marks_;
    TNeed<IColorSchemes> schemes_;
    TNeed<INavigationPath> nav_;
    TNeed<IDatastructure> datastructure_;
    TNeed<IAppEvents> appEvents_;
    std::optional<QRect> frameTarget_;
};

}  // namespace kiv
