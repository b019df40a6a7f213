#include "mainwindow/MainWindow.h"

#include <algorithm>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTextEdit>

#include <cstdio>
#include <exception>

#include "dialogs/TextBinWindow.h"
#include "engine/core/BranchCopy.h"
#include "engine/core/Navigation.h"
#include "engine/core/OutlineEdits.h"
#include "engine/panels/KivPanelsManager.h"
#include "engine/panels/KivStringGrid.h"
#include "mainwindow/Globals.h"
#include "mainwindow/LockedCommands.h"
#include "mainwindow/MainHelpers.h"
#include "mainwindow/appevents/AppEvents.h"
#include "mainwindow/autolaunch/AutoLaunch.h"
#include "mainwindow/autoreg/AutoRegistration.h"
#include "mainwindow/bins/Bins.h"
#include "mainwindow/layouts/Browser.h"
#include "mainwindow/collector/Collector.h"
#include "mainwindow/datastructure/DatastructureLife.h"
#include "mainwindow/filecommands/FileCommands.h"
#include "mainwindow/drops/Drops.h"
#include "mainwindow/email/EmailCommands.h"
#include "mainwindow/filetype/FileType.h"
#include "mainwindow/hoist/Hoisting.h"
#include "mainwindow/marks/Marks.h"
#include "mainwindow/navpath/NavigationPath.h"
#include "mainwindow/outline/Outline.h"
#include "mainwindow/help/Help.h"
#include "mainwindow/launch/LaunchCard.h"
#include "mainwindow/keyboard/Keyboard.h"
#include "mainwindow/layouts/Layouts.h"
#include "mainwindow/graphiccard/GraphicCard.h"
#include "mainwindow/panels/PanelHandlers.h"
#include "mainwindow/print/PrintCommands.h"
#include "mainwindow/print/WaitPanel.h"
#include "mainwindow/schemes/ColorSchemes.h"
#include "mainwindow/search/SearchPane.h"
#include "mainwindow/settings/WindowSettings.h"
#include "mainwindow/startup/Startup.h"
#include "mainwindow/textcard/TextCard.h"
#include "mainwindow/topics/TopicCommands.h"
#include "platform/core/AppPaths.h"
#include "platform/core/BlockFile.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/ExceptionGuard.h"
#include "platform/qt/Grids.h"
#include "platform/qt/WidgetState.h"

namespace kiv {

TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    if (!PanelsManagerExists()) CreatePanelsManager();
    actions_.Attach(*this);
    BuildSkeleton();
    // 1. Every feature is made: each declares what it needs of the others and publishes
    // what it offers, and builds nothing yet.
    TFeatures& f = features_;
    f.Make<TFileType>();
    auto& datastructure = f.Make<TDatastructureLife>(*this);
    f.Make<TWindowSettings>(*this);
    auto& panels = f.Make<TPanelHandlers>(*this);
    auto& textCard = f.Make<TTextCard>(*this);
    f.Make<TStartup>(*this);
    auto& waitPanel = f.Make<TWaitPanel>(*this);
    auto& print = f.Make<TPrintCommands>(*this);
    auto& navPath = f.Make<TNavigationPath>(*this);
    auto& hoist = f.Make<THoisting>(*this);
    auto& search = f.Make<TSearchPane>(*this);
    auto& launchCard = f.Make<TLaunchCard>(*this);
    auto& help = f.Make<THelp>(*this);
    auto& drops = f.Make<TDrops>(*this);
    auto& graphicCard = f.Make<TGraphicCard>(*this);
    auto& marks = f.Make<TMarks>(*this);
    auto& bins = f.Make<TBins>(*this);
    auto& fileCommands = f.Make<TFileCommands>(*this);
    auto& collector = f.Make<TCollector>(*this);
    auto& email = f.Make<TEmailCommands>(*this);
    auto& autoRegistration = f.Make<TAutoRegistration>(*this);
    auto& schemes = f.Make<TColorSchemes>(*this);
    auto& topics = f.Make<TTopicCommands>(*this);
    auto& browser = f.Make<TBrowser>(*this);
    auto& autoLaunch = f.Make<TAutoLaunch>(*this);
    auto& layouts = f.Make<TLayouts>(*this);
    auto& outline = f.Make<TOutline>(*this);
    auto& appEvents = f.Make<TAppEvents>(*this);
    auto& keyboard = f.Make<TKeyboard>(*this);
    // 2. The events are wired, and every need is met before anything runs.
    SubscribeFeatures();
    published_.CheckNeedsFilled();
    // 3. Each feature builds its components, in the order of the menus and panes.
    datastructure.BuildComponents();
    print.BuildComponents();
    skeleton_.File1->addSeparator();
    skeleton_.File1->addAction(skeleton_.Exit1);
    textCard.BuildComponents();
    graphicCard.BuildComponents();
    panels.BuildComponents();
    waitPanel.BuildComponents();
    navPath.BuildComponents();
    hoist.BuildComponents();
    search.BuildComponents();
    launchCard.BuildComponents();
    help.BuildComponents();
    fileCommands.BuildComponents();
    drops.BuildComponents();
    marks.BuildComponents();
    bins.BuildComponents();
    collector.BuildComponents();
    email.BuildComponents();
    autoRegistration.BuildComponents();
    schemes.BuildComponents();
    topics.BuildComponents();
    browser.BuildComponents();
    autoLaunch.BuildComponents();
    layouts.BuildComponents();
    outline.BuildComponents();
    appEvents.BuildComponents();
    keyboard.BuildComponents();
    FinishSkeleton();
    actions_.Collect();
    actions_.AddToWindow(*this);
    // 4. The settings are loaded by FormCreate.
    Form1 = this;
}

void TForm1::SubscribeFeatures() {
    // The order in which the features hear the window's events. On a topic change the
    // panes store the topic left in this order, then show the new one in it. After an open
    // the Threads settle and go to the current thread, the first topic is shown, a large
    // card file is told of, then the navigation strips are filled. After a close the text
    // card is emptied before the template bin's list is read again and the password's lock goes.
    // The panels' rows first: what the others show of a topic is read from them.
    Panels().Subscribe(events_);
    Marks().Subscribe(events_);
    Datastructure().Subscribe(events_);
    TextCard().Subscribe(events_);
    LaunchCard().Subscribe(events_);
    GraphicCard().Subscribe(events_);
    FileCommands().Subscribe(events_);
    NavPath().Subscribe(events_);
    Hoist().Subscribe(events_);
    Search().Subscribe(events_);
    features_.Get<TTopicCommands>().Subscribe(events_);
    features_.Get<TBrowser>().Subscribe(events_);
    features_.Get<TAutoLaunch>().Subscribe(events_);
    features_.Get<TOutline>().Subscribe(events_);
    features_.Get<TLayouts>().Subscribe(events_);
    // Under the password lock every room holds its own commands, and the frame the menus it
    // made for them.
    auto menus = std::make_shared<TLockedCommands>();
    FileCommands().PasswordLockChanged().Subscribe([this, menus](bool locked) {
        const TWindowSkeleton& k = skeleton_;
        menus->SetLocked(locked, {k.Edit1->menuAction(), k.View1->menuAction(),
                                  k.Cards1->menuAction(), k.Settings1->menuAction()});
        features_.SetLocked(locked);
    });
}

TForm1::~TForm1() {
    if (created_ && !destroyed_) GuardCall([this] { FormDestroy(); });
    // The panels leave the manager with their widgets; the handles must not outlive us.
    Datastructure().ReleaseOpenPair();
    // The features filter the widgets' events and hear the window's: they go now, last made
    // first, before the widgets are taken down with events still to send.
    features_.Clear();
    if (Form1 == this) Form1 = nullptr;
}

void TForm1::FormCreate(const std::vector<std::string>& args) {
    if (created_) return;
    created_ = true;
    TWindowSkeleton& k = skeleton_;
    const std::string& appDir = AppDir();
    // What replaces of the settings files left when a run was killed in the middle.
    for (const char* ini : {"kiv.ini", "userset.ini"})
        IniFile::RemoveStaleTemporaries(appDir + ini);
    SweepStaleCopies(appDir);
    OpenUserIni(appDir + "userset.ini");
    Datastructure().Prepare();
    // The file type is registered at every start; nothing there may stop the start.
    FileType().Register();
    InterBase().OnCurrentChanged = [this](TInterBase1*, const std::string& path) {
        Datastructure().OpenDatastructure(path, Datastructure().CreatingDatastructure());
    };

    k.pnlBrowser->hide();
    k.Splitter3->hide();
    k.pnlSimpleText->show();

    OpenKivIni(appDir + "kiv.ini");
    WindowSettings().LoadSettings();
    features_.Get<TColorSchemes>().ApplyStartScheme();

    PanelsManager().OnEditModeOn = [this](TKivPanelsManager*) { EditModeOn(); };
    PanelsManager().OnEditModeOff = [this](TKivPanelsManager*) { EditModeOff(); };

    PlaceFloatingPanels();


    // The bins column starts closed; nothing of a datastructure can be used before one is open.
    k.pnlBins->hide();
    k.Splitter2->hide();
    Datastructure().EnableDatastructureMenus(false);

    Startup().OpenStartDatastructure(args);
}

namespace {
constexpr int kFloatingWidth = 240;
constexpr int kFloatingGap = 10;
constexpr int kFloatingRowStep = 40;
}  // namespace

void TForm1::PlaceFloatingPanels() {
    // Side by side from the left at Top 80, so that two shown at once do not lie on one spot;
    // a window too narrow for all of them starts another row, a header lower.
    const int columns = std::max(1, (width() - kFloatingGap) / (kFloatingWidth + kFloatingGap));
    int i = 0;
    for (const auto& [panel, height] : floating_) {
        if (!panel) continue;
        panel->setParent(this);
        panel->setGeometry(kFloatingGap + (i % columns) * (kFloatingWidth + kFloatingGap),
                           80 + (i / columns) * kFloatingRowStep, kFloatingWidth, height + 1);
        ++i;
        MakePanelSizeable(panel);
        panel->hide();
    }
}

void TForm1::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    GuardCall([this] { FormShow(); });
}

void TForm1::FormShow() {
    WindowSettings().FitFrame();
    Startup().FormShow();
}

void TForm1::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::ActivationChange)
        GuardCall([this] { isActiveWindow() ? FormActivate() : FormDeactivate(); });
}

void TForm1::FormActivate() {
    if (PanelsManagerExists()) PanelsManager().FormActive = isEnabled();
}

void TForm1::FormDeactivate() {
    if (PanelsManagerExists()) PanelsManager().FormActive = false;
}

void TForm1::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    GuardCall([this] { FormResize(); });
}

void TForm1::moveEvent(QMoveEvent* e) {
    QMainWindow::moveEvent(e);
    GuardCall([this] { WindowSettings().FitFrame(); });
}

void TForm1::FormResize() { WindowSettings().FitFrame(); }

namespace {

// The writes of a close: the settings, the open datastructure (its own cards, then the
// join, tried even when the cards failed) and the template. Each runs even when one before
// it failed; the texts of the failures come back, each once.
QStringList StoreAtClose(TWindowSettings& settings, TDatastructureLife& datastructure) {
    QStringList failures;
    auto write = [&](auto&& step) {
        QString text;
        try {
            step();
            return;
        } catch (const std::exception& ex) {
            text = ExceptionBoxText(QString::fromUtf8(ex.what()));
        } catch (...) {
            text = ExceptionBoxText(QStringLiteral("An unexpected error occurred"));
        }
        if (!failures.contains(text)) failures << text;
    };
    write([&] { settings.SaveSettings(); });
    write([&] { datastructure.CloseDatastructure(); });
    write([] { PackDatastructure(AppDir() + "template.kiv"); });
    return failures;
}

// One error box for them all, as a single failing write is shown; a text the user was told
// already (in the question before the close) is not told again.
void TellCloseFailures(QStringList failures, const QString& told = {}) {
    failures.removeIf([&](const QString& text) { return !told.isEmpty() && told.contains(text); });
    if (!failures.isEmpty()) ShowExceptionMessage(failures.join(QStringLiteral("\r\n")));
}

}  // namespace

void TForm1::closeEvent(QCloseEvent* e) {
    // A running search ends at its next topic, before the datastructure is closed.
    Search().StopSearch();
    // A long command (a pack, a copy of branches) holds the pair: the window closes when it
    // is done, not under it.
    if (IsBusy() && !closeChosen_) {
        e->ignore();
        if (!findChild<QObject*>(QStringLiteral("closeWhenFree"))) {
            auto* mark = new QObject(this);
            mark->setObjectName(QStringLiteral("closeWhenFree"));
            ShowStatusHint(QStringLiteral("KIV closes when the running command is done"));
            const bool unattended = unattended_;
            RunWhenFree(
                mark, [this] { return IsBusy(); },
                [this, mark, unattended] {
                    mark->deleteLater();
                    if (unattended) CloseUnattended();
                    else close();
                });
        }
        return;
    }
    // The topic being edited is stored whatever else fails; the window stays only when the
    // user chose to keep what could not be stored.
    bool close = true;
    GuardCall([&] { close = FormClose(); });
    if (!close) {
        e->ignore();
        return;
    }
    // The user is still there: the close writes now, and what it could not write is told
    // in one box before the window goes. Nobody to ask: the destroy writes, to the error
    // stream.
    if (!unattended_ && !Unattended()) {
        if (frmTextBin && !frmTextBin->isHidden()) frmTextBin->hide();
        skeleton_.acExitKIV->SetChecked(true);
        const QString told = Datastructure().UnstoredCards().join(QLatin1Char('\n'));
        TellCloseFailures(StoreAtClose(WindowSettings(), Datastructure()), told);
    }
    e->accept();
    QCoreApplication::quit();
}

void TForm1::CloseUnattended() {
    unattended_ = true;
    close();
    unattended_ = false;
}

namespace {

// Keeps the text that could not be stored in a file of its own beside the datastructure.
void KeepUnstoredText(const std::string& rtf) {
    const int current = InterBase().CurrentIndex();
    const std::string datastructure = current >= 0 ? InterBase().GetPath(current) : std::string();
    if (rtf.empty() || datastructure.empty()) return;
    const std::string path = datastructure + ".unsaved.rtf";
    try {
        WriteFileAtomic(path, rtf);
        std::fprintf(stderr, "kiv: the text card that could not be stored is kept in %s\n",
                     path.c_str());
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "kiv: the text card that could not be stored is lost: %s\n",
                     ex.what());
    }
}

}  // namespace

bool TForm1::FormClose() {
    // Once the user chose to close, the window only closes.
    if (closeChosen_) return true;
    // From here on a store that fails is told once, by the question (nobody asked after it).
    if (unattended_) {
        Datastructure().SetQuietStoreFailures(true);
        FlushCurrentRow();
        closeChosen_ = true;
        if (!Datastructure().UnstoredCards().isEmpty()) KeepUnstoredText(TextCard().UnstoredRtf());
        return true;
    }
    closeChosen_ = Datastructure().StoreCurrentTopicOrAsk(
        QStringLiteral("Close anyway? What could not be stored is lost."));
    return closeChosen_;
}

void TForm1::FormDestroy() {
    if (destroyed_ || !created_) return;
    destroyed_ = true;
    // The window is gone: what fails from here on goes to the error stream, not into boxes
    // nobody sees the window of.
    const UnattendedScope nobodyToAsk;
    // A close the user made has written already (and marked the exit).
    if (!skeleton_.acExitKIV->Checked()) {
        skeleton_.acExitKIV->SetChecked(true);
        TellCloseFailures(StoreAtClose(WindowSettings(), Datastructure()));
    }
    Bins().ClipCardBin.Clear();
    LostBin().Clear();
    Bins().TemplateBin.Clear();
    CloseKivIni();
    CloseUserIni();
}

void TForm1::EditModeOn() { Panels().EditMode->SetChecked(true); }

void TForm1::EditModeOff() {
    Panels().EditMode->SetChecked(false);
    if (!Panels().ExpandedNavigate->Checked()) Panels().CompactNavigate->SetChecked(true);
    if (auto* files = features_.Find<TFileCommands>()) files->UpdateTopicActions();
}

TDatastructureLife& TForm1::Datastructure() { return features_.Get<TDatastructureLife>(); }
TPanelHandlers& TForm1::Panels() { return features_.Get<TPanelHandlers>(); }
TTextCard& TForm1::TextCard() { return features_.Get<TTextCard>(); }
TWindowSettings& TForm1::WindowSettings() { return features_.Get<TWindowSettings>(); }
TStartup& TForm1::Startup() { return features_.Get<TStartup>(); }
TFileType& TForm1::FileType() { return features_.Get<TFileType>(); }
TWaitPanel& TForm1::WaitPanel() { return features_.Get<TWaitPanel>(); }
TPrintCommands& TForm1::Print() { return features_.Get<TPrintCommands>(); }
TNavigationPath& TForm1::NavPath() { return features_.Get<TNavigationPath>(); }
THoisting& TForm1::Hoist() { return features_.Get<THoisting>(); }
TDrops& TForm1::Drops() { return features_.Get<TDrops>(); }
TSearchPane& TForm1::Search() { return features_.Get<TSearchPane>(); }
TLaunchCard& TForm1::LaunchCard() { return features_.Get<TLaunchCard>(); }
TBins& TForm1::Bins() { return features_.Get<TBins>(); }
TGraphicCard& TForm1::GraphicCard() { return features_.Get<TGraphicCard>(); }
TFileCommands& TForm1::FileCommands() { return features_.Get<TFileCommands>(); }
TMarks& TForm1::Marks() { return features_.Get<TMarks>(); }

TfrmSwallow& TForm1::Collector() { return features_.Get<TCollector>().Window(); }

TKivStringGrid* TForm1::CurrentGrid() const {
    const auto* panels = features_.Find<TPanelHandlers>();
    return panels ? panels->CurrentGrid() : nullptr;
}

int TForm1::CurrentRow() const {
    TKivStringGrid* g = CurrentGrid();
    return g ? g->CurrentRow() : -1;
}

void TForm1::FlushCurrentRow() { Panels().FlushCurrentRow(); }

void TForm1::ReloadCurrentRow() { Panels().ReloadCurrentRow(); }

kiv::Dialogs& TForm1::Dialogs() { return GetDialogs(); }

bool TForm1::IsBusy() const { return BusyHeld(); }

void TForm1::ShowStatusHint(const QString& text) { skeleton_.StatusBar->showMessage(text); }

void TForm1::AddFloatingPanel(QWidget* panel, int height) { floating_.emplace_back(panel, height); }

}  // namespace kiv
