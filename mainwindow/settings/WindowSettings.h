#pragma once
// The window's side of "kiv.ini": read once at creation and written once at shut-down. It
// applies and collects the geometry, the colour scheme, the row lines and the default font;
// the rooms with a part of their own (the text card, the path, the marks, the app events, the
// datastructure, the layouts, the panels, the outline) take and give it through their
// LoadSettings/SaveSettings pair, and the autoview delay and the browser's visited links
// through their own verbs.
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
#include "mainwindow/settings/WindowSettingsInterface.h"
#include "platform/qt/KivAction.h"
#include "mainwindow/Published.h"
#include "mainwindow/panels/PanelsInterface.h"
#include "mainwindow/textcard/TextCardInterface.h"
#include "mainwindow/settings/WindowSettingsInterface.h"
#include "mainwindow/collector/CollectorInterface.h"

class QAction;
class QMenu;

namespace kiv {

class IWindowContext;
struct TStartGeometry;

class TWindowSettings : public QObject, public IWindowSettings {
    Q_OBJECT
public:
    explicit TWindowSettings(IWindowContext& ctx);

    void LoadSettings();
    void SaveSettings();
    // A window that fills the work area at a first start does so with its frame, whose size
    // is known only once the window is on the screen: the frame calls this when the window
    // is shown, moved or resized, until the frame has been fitted.
    void FitFrame();

    int ColorSchemeIndex() const override { return CurrentSchemeIndex; }
    void SetColorSchemeIndex(int index) override { CurrentSchemeIndex = index; }

    // Read by the later panes: the colour scheme.
    int CurrentSchemeIndex = 0;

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
    TNeed<INavigationPath> nav_;
    TNeed<IDatastructure> datastructure_;
    TNeed<IAppEvents> appEvents_;
    std::optional<QRect> frameTarget_;
};

}  // namespace kiv
