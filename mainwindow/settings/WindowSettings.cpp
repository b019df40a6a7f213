// The main window's side of "kiv.ini": the settings applied at creation and collected at
// shut-down.
#include "mainwindow/settings/WindowSettings.h"

#include "mainwindow/collector/CollectorInterface.h"

#include <QAction>
#include <QMainWindow>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QWidget>

#include "engine/core/Navigation.h"
#include "mainwindow/ComponentBuild.h"
#include "mainwindow/Globals.h"
#include "mainwindow/MainHelpers.h"
#include "mainwindow/WindowContext.h"
#include "mainwindow/WindowSkeleton.h"
#include "mainwindow/panels/PanelsInterface.h"
#include "mainwindow/KivSettings.h"
#include "platform/qt/ExceptionGuard.h"
#include "platform/qt/Screen.h"
#include "platform/qt/WidgetState.h"

namespace kiv {

namespace {

// With a pinned screen (tests) the screen is that size at the origin; otherwise every
// screen of the desktop.
QList<QRect> ScreenRects() {
    QList<QRect> r;
    const QSize pinned = Screen::Size();
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary || primary->geometry().size() != pinned) {
        r << QRect(QPoint(0, 0), pinned);
        return r;
    }
    for (const QScreen* s : QGuiApplication::screens()) r << s->geometry();
    return r;
}

QRect WorkArea() {
    const QSize size = Screen::Size();
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary && primary->geometry().size() == size) return primary->availableGeometry();
    return QRect(QPoint(0, 0), size);
}

}  // namespace

TWindowSettings::TWindowSettings(IWindowContext& ctx)
    : ctx_(ctx),
      panels_(ctx.Published()),
      collector_(ctx.Published()),
      autoLaunch_(ctx.Published()),
      browser_(ctx.Published()),
      layouts_(ctx.Published()),
      outline_(ctx.Published()),
      textCard_(ctx.Published()),
      marks_(ctx.Published()),
      schemes_(ctx.Published()),
      nav_(ctx.Published()),
      datastructure_(ctx.Published()),
      appEvents_(ctx.Published()) {}

void TWindowSettings::ApplyGeometry(const TStartGeometry& g) {
    ctx_.Window().move(g.Main.topLeft());
    ctx_.Window().resize(g.Main.size());
    // The saved size is the inside, as it was saved; the work area is for the whole frame.
    frameTarget_.reset();
    if (!g.Saved) frameTarget_ = g.Main;
    FitFrame();
    collector_->MoveTo(g.Collector);
}

void TWindowSettings::FitFrame() {
    if (!frameTarget_) return;
    QMainWindow& w = ctx_.Window();
    const QRect frame = w.frameGeometry(), inside = w.geometry();
    const QMargins m(inside.left() - frame.left(), inside.top() - frame.top(),
                     frame.right() - inside.right(), frame.bottom() - inside.bottom());
    const QRect target = *frameTarget_;
    // Fitted once the frame is known; until then the inside stands in for it.
    if (!m.isNull()) frameTarget_.reset();
    const QSize size = target.marginsRemoved(m).size();
    if (w.size() != size) w.resize(size);
    if (w.pos() != target.topLeft()) w.move(target.topLeft());
}

void TWindowSettings::LoadSettings() {
    ctx_.Settings() = ReadSettings(KivIni(), Screen::Width());
    const TKivSettings& s = ctx_.Settings();
    ApplyGeometry(ResolveStartGeometry(s, Screen::Size(), WorkArea(), ScreenRects()));

    textCard_->LoadSettings(s);
    browser_->LoadVisitedLinks();

    nav_->LoadSettings(s);
    marks_->LoadSettings(s);
    schemes_->LoadSettings(s);
    appEvents_->LoadSettings(s);

    LoadBookMarkedDatastructures(KivIni(), InterBase());

    datastructure_->LoadSettings(s);
    layouts_->LoadSettings(s);
    panels_->LoadSettings(s);
    outline_->LoadSettings(s);
    autoLaunch_->LoadSettings(s);
}

void TWindowSettings::SaveSettings() {
    TKivSettings s = ctx_.Settings();
    s.ScreenHxW = Screen::Height() * Screen::Width();
    s.MainTop = ctx_.Window().y();
    s.MainLeft = ctx_.Window().x();
    s.MainHeight = ctx_.Window().height();
    s.MainWidth = ctx_.Window().width();
    // The rooms' own parts.
    marks_->SaveSettings(s);
    nav_->SaveSettings(s);
    schemes_->SaveSettings(s);
    textCard_->SaveSettings(s);
    appEvents_->SaveSettings(s);
    collector_->SaveSettings(s);
    datastructure_->SaveSettings(s);
    layouts_->SaveSettings(s);
    panels_->SaveSettings(s);
    outline_->SaveSettings(s);
    autoLaunch_->SaveSettings(s);
    // One replace of the file for all of them: a kill in the middle leaves the old file.
    IniFile::Batch batch(KivIni());
    WriteSettings(KivIni(), s, &InterBase());
    browser_->SaveVisitedLinks();
    batch.Commit();
    ctx_.Settings() = s;
}

}  // namespace kiv
