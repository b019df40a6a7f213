// The navigation path: its tabs and popup, the parent-topic label, the full-path toggle,
// the trail's upkeep as the panels move, and NavigateToLevel.
#include "mainwindow/navpath/NavigationPath.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QToolButton>
#include <vector>

#include "components/FourthTabSet.h"
#include "engine/core/Cards.h"
#include "engine/core/Navigation.h"
#include "engine/core/NestFunctions.h"
#include "engine/panels/KivPanelsManager.h"
#include "engine/panels/KivStringGrid.h"
#include "mainwindow/ComponentBuild.h"
#include "mainwindow/Globals.h"
#include "mainwindow/KivSettings.h"
#include "mainwindow/MainHelpers.h"
#include "mainwindow/WindowContext.h"
#include "platform/qt/KivAction.h"
#include "mainwindow/WindowSkeleton.h"
#include "mainwindow/panels/PanelsInterface.h"
#include "platform/core/KivStrings.h"
#include "platform/core/Rounding.h"
#include "platform/qt/ExceptionGuard.h"
#include "platform/qt/WidgetState.h"

namespace kiv {

namespace {

// Tabs of the path that show before it scrolls to its end.
constexpr int kPathTabsFromStart = 7;
constexpr int kNavigatorHelpContext = 41;

// Captions and names as stored, decoded as the panels decode them.
QString Q(const std::string& s) { return TKivStringGrid::CaptionToText(s); }

bool DatastructureHoisted(const TBookMarkPtr& b) { return b && b->IsHoisted(); }

}  // namespace

QStringList NavigationPathTexts(const TNavigator& trail, bool hoisted, bool withFirst) {
    return TNavigationPathTexts().Make(trail, hoisted, withFirst);
}

QStringList TNavigationPathTexts::Make(const TNavigator& trail, bool hoisted, bool withFirst) {
    const int n = trail.Count();
    // The first tab stands before the levels' texts in the one list the strip shares.
    const int first = withFirst && n > 0 ? 1 : 0;
    if (first > first_) texts_.prepend(QString());
    else if (first < first_) texts_.removeFirst();
    first_ = first;
    if (first) texts_[0] = hoisted ? QStringLiteral("<Hoist>") : QStringLiteral("<..>");
    // Level i's width follows from i and the step alone: a new step makes every text anew.
    const int step = n == 0 ? 20 : int(RoundHalfEven(20.0 / n));
    const int kept = step == step_ ? std::min(n, int(texts_.size()) - first) : 0;
    step_ = step;
    captions_.resize(size_t(n));
    texts_.resize(first + n);
    madeLast_ = 0;
    size_t width = 8;
    for (int i = 0; i < n; ++i) {
        if (width < 22) width += size_t(step);
        std::string caption = trail.GetCaption(i);
        if (i < kept && caption == captions_[size_t(i)]) continue;
        texts_[first + i] = QString::number(i + 1) + QStringLiteral(". ") +
                            Q(ShortCaption(trail.GetShortCaption(i), width)) + QLatin1Char('\\');
        captions_[size_t(i)] = std::move(caption);
        ++madeLast_;
    }
    return texts_;
}

QString SuperOrdText(const TNavigator& trail) {
    // At the top level there is no parent topic to name.
    if (trail.Count() == 0) return QString();
    const std::string caption = Trim(LineBreaksToBlanks(trail.GetCaption(trail.LastIndex())));
    return caption.empty() ? QString::fromLatin1(kUntitled) : Q(caption);
}

QStringList NavigatorPopupTexts(const TNavigator& trail, bool hoisted) {
    QStringList items;
    for (int level = trail.Count() - 1; level >= 1; --level)
        items << QString::number(level + 1) + QStringLiteral(" level:  ") +
                     Q(trail.GetShortCaption(level - 1));
    items << (hoisted ? QStringLiteral("1 level:  <Hoist>") : QStringLiteral("1 level:  <..>"));
    return items;
}

TNavigationPath::TNavigationPath(IWindowContext& ctx)
    : ctx_(ctx),
      panels_(ctx.Published()),
      outline_(ctx.Published()),
      arrowKeys_(ctx.Published()),
      hoist_(ctx.Published()),
      linked_(ctx.Published()),
      trailMarks_(ctx.Published()) {
    ctx.Published().Publish<INavigationPath>(*this);
}

void TNavigationPath::SetNavigateMode(const QString& mode) { lblNavigateMode->setText(mode); }

void TNavigationPath::BuildComponents() {
    QMainWindow* w = &ctx_.Window();
    acShowInterBaseTabs =
        Action(w, "acShowInterBaseTabs", QStringLiteral("Bookmarked Datastructures Tabs"), true);
    acOutlineView = Action(w, "acOutlineView", QStringLiteral("Outline Tabs"), true);
    acFullNavPath = Action(w, "acFullNavPath", QStringLiteral("Full Navigation Path"), true);
    acArrows = Action(w, "acArrows", QStringLiteral("Navigation Arrows"), true);
    QWidget* pathRow = ctx_.Skeleton().pnlNavPath;
    lblNavigateMode = Named(new QLabel(QStringLiteral("whole"), pathRow), "lblNavigateMode");
    pathRow->layout()->addWidget(lblNavigateMode);
    BuildPath();
    BuildStrips();
    BuildArrows();
    // The path is laid out again for its width (the window's, a splitter's).
    tsNavigator->installEventFilter(this);
}

void TNavigationPath::LoadSettings(const TKivSettings& s) {
    TWindowSkeleton& k = ctx_.Skeleton();
    acShowInterBaseTabs->SetChecked(s.InterBaseView);
    k.tsInterBase->setVisible(s.InterBaseView);
    acOutlineView->SetChecked(s.OutlineView);
    k.tsOutLine->setVisible(s.OutlineView);
    acFullNavPath->SetChecked(s.FullNavigationPath);
    acArrows->SetChecked(s.NavArrows);
    k.pnlArrows->setVisible(s.NavArrows);
}

void TNavigationPath::SaveSettings(TKivSettings& s) const {
    const TNavigationViewSwitches v = ViewSwitches();
    s.InterBaseView = v.InterBaseTabs;
    s.OutlineView = v.OutlineTabs;
    s.FullNavigationPath = v.FullPath;
    s.NavArrows = v.Arrows;
}

TNavigationViewSwitches TNavigationPath::ViewSwitches() const {
    return {acShowInterBaseTabs->Checked(), acOutlineView->Checked(), acFullNavPath->Checked(),
            acArrows->Checked()};
}

void TNavigationPath::BuildPath() {
    QMainWindow* w = &ctx_.Window();
    TWindowSkeleton& k = ctx_.Skeleton();
    auto* row = static_cast<QBoxLayout*>(k.pnlNavPath->layout());

    btnShowFullPath = Named(new QToolButton(k.pnlNavPath), "btnShowFullPath");
    btnShowFullPath->setAutoRaise(true);
    tsNavigator = Named(new TFourthTabSet(k.pnlNavPath), "tsNavigator");
    tsNavigator->setMinimumWidth(40);
    tsNavigator->setFixedHeight(22);
    tsNavigator->OnChange = [this](TFourthTabSet*, int t, bool& allow) {
        tsNavigatorChange(t, allow);
    };
    tsNavigator->OnMouseMove = [this](TFourthTabSet* s, TShiftState, int x, int y) {
        TabCursor(s, x, y, false);
    };
    pmNavigator = Named(new QMenu(tsNavigator), "pmNavigator");
    connect(pmNavigator, &QMenu::aboutToShow, this,
            [this] { GuardCall([this] { pmNavigatorPopup(); }); });
    tsNavigator->SetPopupMenu(pmNavigator);
    lblSuperOrd = Named(new QLabel(k.pnlNavPath), "lblSuperOrd");
    // A long caption must not widen the window: the label takes the room it is given.
    lblSuperOrd->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lblSuperOrd->setMinimumWidth(40);
    row->insertWidget(1, btnShowFullPath);
    row->insertWidget(2, tsNavigator, 100);
    row->insertWidget(3, lblSuperOrd, 100);

    KivAction* full = acFullNavPath;
    full->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Backslash));
    full->OnExecute = [this](KivAction*) { acFullNavPathExecute(); };
    w->addAction(full);
    connect(btnShowFullPath, &QToolButton::clicked, this, [full] { full->Execute(); });
    // The settings restore the checked state; the path follows it from then on.
    connect(full, &QAction::toggled, this, [this](bool on) { ShowFullPath(on); });
    ShowFullPath(full->Checked());
    k.View1->addAction(full);
}

void TNavigationPath::ShowFullPath(bool full) {
    tsNavigator->setVisible(full);
    lblSuperOrd->setVisible(!full);
    KivAction* a = acFullNavPath;
    const QString hint = full ? QStringLiteral("Show Parent Topic Only")
                              : QStringLiteral("Show Full Navigation Path");
    a->setToolTip(hint);
    btnShowFullPath->setToolTip(hint);
    btnShowFullPath->setText(full ? QStringLiteral("\\\\\\") : QStringLiteral("\\"));
    if (full) UpdateNavigationPath();
}

void TNavigationPath::SetPathColors(TColor background, TColor font) {
    if (tsNavigator) {
        TFourthTabSetOptions& o = tsNavigator->Options();
        o.SetBackgroundColor(background);
        o.SetSeparatorColor(background);
        o.SetDarkShadowColor(background);
        o.SetUnSelectedColor(font);
    }
    if (btnShowFullPath) {
        QPalette pal = btnShowFullPath->palette();
        pal.setColor(QPalette::ButtonText, toQColor(font));
        btnShowFullPath->setPalette(pal);
    }
}

void TNavigationPath::acFullNavPathExecute() {
    KivAction* a = acFullNavPath;
    a->SetChecked(!a->Checked());
}

bool TNavigationPath::eventFilter(QObject* watched, QEvent* e) {
    if (watched == tsNavigator && e->type() == QEvent::Resize && ctx_.Window().isVisible() &&
        isShown(ctx_.Skeleton().pnlKiv))
        GuardCall([this] { UpdateNavigationPath(); });
    return QObject::eventFilter(watched, e);
}

// ---- the path ----

void TNavigationPath::UpdateNavigationPath() {
    if (ctx_.Open().Loading || !tsNavigator) return;
    // A counted scope: a rebuild inside a longer operation (a resize during a walk) never
    // ends that operation's busy state.
    TBusyGuard busy;
    static const TNavigator empty;
    const TNavigator& trail = ctx_.Open().Navigator ? *ctx_.Open().Navigator : empty;
    TFourthTabList& tabs = tsNavigator->Tabs();
    // The strip lets go of the kept texts first, so they change in place, not in a copy.
    tabs.Clear();
    tabs.AddStrings(pathTexts_.Make(trail, DatastructureHoisted(ctx_.Open().BookMark),
                                    InterBase().CurrentIndex() >= 0));
    // The last tab into view. The layout is computed on demand, so no events need to run.
    const int count = tabs.Count();
    int first = std::max(0, count - kPathTabsFromStart);
    tsNavigator->SetFirstIndex(first);
    while (first < count - 1 && count - first > tsNavigator->VisibleTabs())
        tsNavigator->SetFirstIndex(++first);
    lblSuperOrd->setText(SuperOrdText(trail));
    lblSuperOrd->setToolTip(lblSuperOrd->text());
}

void TNavigationPath::tsNavigatorChange(int NewTab, bool& AllowChange) {
    if (NewTab < 0) return;
    // The strip keeps no selection: a tab is a way to a level, closed during a long operation.
    AllowChange = false;
    if (ctx_.IsBusy()) return;
    NavigateToLevel(NewTab, true);
}

void TNavigationPath::pmNavigatorPopup() {
    pmNavigator->clear();
    if (!ctx_.Open().Navigator) return;
    const QStringList items =
        NavigatorPopupTexts(*ctx_.Open().Navigator, DatastructureHoisted(ctx_.Open().BookMark));
    for (int i = 0; i < items.size(); ++i) {
        const int level = ctx_.Open().Navigator->Count() - 1 - i;
        QAction* a = pmNavigator->addAction(items[i]);
        a->setData(std::max(level, 0));
        connect(a, &QAction::triggered, this,
                [this, a] { GuardCall([this, a] { NavigateToLevel(a->data().toInt(), true); }); });
    }
    if (!pmNavigator->isEmpty()) pmNavigator->addSeparator();
    QAction* help = pmNavigator->addAction(QStringLiteral("What's This?"));
    help->setData(kNavigatorHelpContext);
}

// ---- the trail's upkeep ----

void TNavigationPath::ActivePanelChanged(int oldPanel, int newPanel) {
    if (panels_->ReloadsHeld() || !ctx_.Open().Navigator) return;
    if (newPanel > oldPanel) {
        for (int p = oldPanel; p < newPanel; ++p) {
            TKivStringGrid* g = panels_->Panel(p);
            if (!g || !g->IsRowValid(g->CurrentRow())) continue;
            const TNode n = g->Nester->GetNode(g->CurrentRow());
            ctx_.Open().Navigator->Add(n.ParentNest, n.Index, false, n.Caption, n.Item());
        }
    } else if (newPanel < oldPanel) {
        ctx_.Open().Navigator->DeleteFrom(
            std::max(0, ctx_.Open().Navigator->Count() - (oldPanel - newPanel)));
    }
    UpdateNavigationPath();
    trailFollowedActivePanel_.Fire();
}

void TNavigationPath::AddCurrentTopicToMarks() {
    if (ctx_.Open().Navigator) trailMarks_->AddCurrentTopicToMarks(*ctx_.Open().Navigator);
}

void TNavigationPath::Subscribe(TWindowEvents& events) {
    events.TopicShown.Subscribe([this](TKivStringGrid* grid, int) { TopicChanged(grid); });
    events.DatastructureOpened.Subscribe([this] { GuardCall([this] { DatastructureChanged(); }); });
    events.TopicsChanged.Subscribe(
        [this](uint32_t cardDir) { GuardCall([&] { RefreshCaptions(cardDir); }); });
    panels_->ActivePanelChanged().Subscribe(
        [this](int oldPanel, int newPanel) { ActivePanelChanged(oldPanel, newPanel); });
    panels_->CaptionStored().Subscribe(
        [this](TKivStringGrid* grid, int row) { OutlineCaptionStored(grid, row); });
    panels_->RowsReloaded().Subscribe([this](TKivStringGrid* grid) { OutlineRowsChanged(grid); });
}

void TNavigationPath::RefreshCaptions(uint32_t cardDir) {
    if (ctx_.Open().Loading || !panels_->NestFile() || !ctx_.Open().BookMark) return;
    TCards& cards = panels_->TopicCards();
    const auto stored = [&](uint32_t dir) {
        std::string caption;
        if (dir) cards.ReadCaption(dir, caption);
        return caption;
    };
    bool pathChanged = false;
    if (TNavigator* trail = ctx_.Open().Navigator.get())
        for (int i = 0; i < trail->Count(); ++i) {
            TNode n = trail->GetNode(i);
            // A topic that had no cards when the trail took it may have them now.
            TNestItem item;
            if (n.CardDir == 0 &&
                GetNestItem(panels_->NestFile(), n.ParentNest, int(n.Index), item) &&
                item.ChildNest == n.ChildNest && item.CardDir != 0) {
                n.CardDir = item.CardDir;
                trail->SetNode(i, n);
            }
            if (n.CardDir == 0) continue;
            const std::string caption = stored(n.CardDir);
            if (caption == trail->GetCaption(i)) continue;
            trail->SetCaption(i, caption);
            pathChanged = true;
        }
    if (pathChanged) UpdateNavigationPath();
    // The outlines: one per top-level topic, in its order, captioned as it is now.
    TBookMark& bm = *ctx_.Open().BookMark;
    TQuickJump& outlines = bm.Outlines;
    const uint32_t root = bm.RootNest ? bm.RootNest : ReadRootNest(panels_->NestFile());
    TItemArray items;
    if (NestFollowed(root)) ReadNestItems(panels_->NestFile(), root, items);
    // A list made from the top level is told by the card directories it was made from;
    // any other list by each outline's hoisted topic (its trail is where the user last
    // stood in it).
    bool same = !items.empty() && outlines.Count() == int(items.size()) + 1;
    if (same && outlinesMadeFrom_.Owner.lock() == ctx_.Open().BookMark &&
        outlinesMadeFrom_.CardDirs.size() == items.size()) {
        for (size_t i = 0; same && i < items.size(); ++i)
            same = outlinesMadeFrom_.CardDirs[i] == items[i].CardDir;
    } else {
        for (int i = 1; same && i < outlines.Count(); ++i) {
            const TNavigatorPtr e = outlines.Navigator(i);
            const TNodeArray hoisted = e->GetHoistedNodes();
            same = (hoisted.empty() ? e->GetNode(0).CardDir : hoisted.front().CardDir) ==
                   items[size_t(i - 1)].CardDir;
        }
    }
    if (!same) {
        if (!items.empty() || outlines.Count() > 0) FillOutlineTabs(true);
        return;
    }
    // Only a stored caption renames an outline, and only that topic's.
    if (cardDir == 0) return;
    const FlagGuard guard(outlineGuard_);
    for (int i = 1; i < outlines.Count(); ++i) {
        if (items[size_t(i - 1)].CardDir != cardDir) continue;
        TNavigatorPtr e = outlines.Navigator(i);
        const std::string caption = stored(cardDir);
        if (e->GetNode(0).CardDir == cardDir) e->SetCaption(0, caption);
        const QString text = OutlineTabText(i, caption);
        if (i < tsOutLine->Tabs().Count() && tsOutLine->Tabs()[i] != text)
            tsOutLine->Tabs().Put(i, text);
    }
}

void TNavigationPath::TopicChanged(TKivStringGrid* grid) {
    if (grid && grid->TreeMode) RebuildTreeTrail(grid);
    else UpdateNavigationPath();
}

void TNavigationPath::RebuildTreeTrail(TKivStringGrid* grid) {
    if (!ctx_.Open().Navigator) return;
    TNavigator& trail = *ctx_.Open().Navigator;
    trail.Clear();
    TNester& m = *grid->Nester;
    const int row = grid->CurrentRow();
    if (m.RowCount() > 0 && m.ValidRow(row)) {
        // The ancestors are found bottom up and appended top down: inserting each at the
        // front would cost the square of the depth.
        std::vector<int> above;
        int level = m.Level(row);
        for (int r = row - 1; r >= 0 && level > 0; --r) {
            if (m.Level(r) >= level) continue;
            level = m.Level(r);
            above.push_back(r);
        }
        for (auto r = above.rbegin(); r != above.rend(); ++r) {
            const TNode n = m.GetNode(*r);
            trail.Add(n.ParentNest, n.Index, false, n.Caption, n.Item());
        }
    }
    UpdateNavigationPath();
}

void TNavigationPath::DatastructureChanged() {
    FillInterBaseTabs();
    FillOutlineTabs(true);
    UpdateNavigationPath();
    lblNavigateMode->setText(DatastructureHoisted(ctx_.Open().BookMark) ? QStringLiteral("hoist")
                                                                        : QStringLiteral("whole"));
}

// ---- NavigateToLevel ----

void TNavigationPath::NavigateToLevel(int level, bool fromPath) {
    if (!ctx_.Open().Navigator || !PanelsManagerExists() || level < 0 ||
        level >= ctx_.Open().Navigator->Count())
        return;
    ctx_.FlushCurrentRow();
    // The trail may have been taken long ago (an outline, a mark, a search result, the hoist
    // stack): its topics are shown with what the file holds for them now.
    RefreshStoredNodes(panels_->NestFile(), *ctx_.Open().Navigator);
    TKivStringGrid* g = ctx_.CurrentGrid();
    if (g && g->TreeMode) NavigateTree(level);
    else NavigatePanels(level, fromPath);
    UpdateNavigationPath();
}

void TNavigationPath::NavigatePanels(int level, bool fromPath) {
    TNavigator& trail = *ctx_.Open().Navigator;
    if (fromPath) {
        // A level already on show only needs the focus.
        const int last = trail.Count() - 1;
        TKivStringGrid* focus = nullptr;
        if (panels_->ActivePanel() == 2 && level == last) focus = panels_->Panel(1);
        else if (panels_->ActivePanel() == 3 && level == last) focus = panels_->Panel(2);
        else if (panels_->ActivePanel() == 3 && level == last - 1) focus = panels_->Panel(1);
        if (focus) {
            ActivatePanel(focus);
            return;
        }
    }
    TKivStringGrid* p1 = panels_->Panel(1);
    {
        const FlagGuard navigating = panels_->HoldReloads();
        ActivatePanel(p1);
        TNester& m = *p1->Nester;
        const TNodeArray hoisted = trail.GetHoistedNodes();
        if (level == 0 && !hoisted.empty()) {
            LoadHoistedNodes(m, hoisted);
            if (m.RowCount() == 1) m.Expand(0);
            p1->RowsChanged(0);
            // The topic the trail names (a hoisted one, or one shown below the single
            // hoisted topic), else the first.
            int row = 0;
            for (int r = 0; r < m.RowCount(); ++r)
                if (m.GetItem(r) == trail.GetNode(0).Item()) {
                    row = r;
                    break;
                }
            p1->SelectRow(row);
        } else {
            const TNode node = trail.GetNode(level);
            m.RootNest = node.ParentNest;
            if (level > 0 && panels_->PanelCount() == 1) {
                // The parent stands above its children.
                m.Clear();
                InsertNodeRow(m, 0, trail.GetNode(level - 1), 0);
                m.Expand(0);
            } else {
                m.LoadBranch(-1, false);
            }
            p1->RowsChanged(0);
            if (p1->FindItemRow(node.Item(), true,
                                panels_->PanelCount() == 1 && level > 0 ? 1 : 0) < 0)
                p1->SelectRow(0);
        }
        panels_->RefreshFrom(1);
    }
    // The selection is the current topic; the trail holds what lies above it.
    trail.DeleteFrom(level);
    ctx_.ReloadCurrentRow();
}

void TNavigationPath::NavigateTree(int level) {
    TNavigator& trail = *ctx_.Open().Navigator;
    TKivStringGrid* g = panels_->Panel(1);
    TNester& m = *g->Nester;
    if (m.RowCount() == 0) {
        if (DatastructureHoisted(ctx_.Open().BookMark)) {
            LoadHoistedNodes(m, trail.GetHoistedNodes());
        } else if (ctx_.Open().BookMark) {
            m.RootNest = ctx_.Open().BookMark->RootNest;
            m.LoadBranch(-1, false);
        }
        g->RowsChanged(0);
    }
    const TNestItem target = trail.GetNode(level).Item();
    const int current = g->CurrentRow();
    bool done = false;
    if (m.ValidRow(current) && m.Level(current) == trail.Count()) {
        for (int r = current; r >= 0 && !done; --r)
            if (m.Level(r) == level && m.GetItem(r) == target) {
                g->SelectRow(r);
                done = true;
            }
    }
    if (!done && g->ValidateNavigator(trail)) {
        // Down the trail, unfolding each step.
        int row = -1;
        const TNestItem top = trail.GetNode(0).Item();
        for (int r = 0; r < m.RowCount(); ++r)
            if (m.Level(r) == 0 && m.GetItem(r) == top) {
                row = r;
                break;
            }
        for (int k = 1; k <= level && row >= 0; ++k) {
            const int before = m.RowCount();
            g->ExpandRow(row);
            if (!m.IsExpanded(row)) break;
            // Rows the unfolding added are the whole branch; one open already is measured.
            const int added = m.RowCount() - before;
            const int end = added > 0 ? row + 1 + added : m.NextSibling(row, true);
            // A step may pass a level of a million topics. Children just unfolded stand in
            // the order of their nest, so the trail's index in it finds the row at once; a
            // row that does not hold the step's topic there is looked for among them.
            const TNode node = trail.GetNode(k);
            const TNestItem step = node.Item();
            const int childLevel = m.Level(row) + 1;
            int found = -1;
            const int64_t guess = int64_t(row) + 1 + node.Index;
            if (guess < end && m.Level(int(guess)) == childLevel && m.GetItem(int(guess)) == step)
                found = int(guess);
            for (int r = row + 1; found < 0 && r < end; ++r)
                if (m.Level(r) == childLevel && m.GetItem(r) == step) found = r;
            if (found < 0) break;
            row = found;
        }
        g->RowsChanged(0);
        if (row >= 0) g->SelectRow(row);
    }
    if (m.RowCount() == 1) g->ExpandRow(0);
    g->RowsChanged(0);
    g->MakeActive();
}

void TNavigationPath::SetLocked(bool locked) {
    lockHold_.SetLocked(locked,
                        {acFullNavPath, acArrows, acShowInterBaseTabs, acOutlineView,
                         acInterbaseManage, acShiftLeft, acShiftRight, acLinesToggle},
                        {BookMarkedDatabases1, Outlines1});
}

}  // namespace kiv
