#include "mainwindow/PanelRows.h"

#include <QMainWindow>

#include "engine/core/Navigation.h"
#include "engine/core/Nester.h"
#include "engine/core/Node.h"
#include "engine/panels/KivPanelsManager.h"
#include "engine/panels/KivStringGrid.h"
#include "mainwindow/WindowContext.h"
#include "platform/qt/WidgetState.h"

namespace kiv {

TNode StoredNode(BlockFile* nestFile, const TNode& node) {
    TNestItem stored;
    try {
        if (!GetNestItem(nestFile, node.ParentNest, int(node.Index), stored)) return node;
    } catch (const ENesterError&) {
        return node;  // no nest there: the row's edits are refused by its slot check
    }
    if (stored == node.Item()) return node;
    // The same topic, its children (or its cards) changed since the node was taken.
    const bool sameCards = stored.CardDir != 0 && stored.CardDir == node.CardDir;
    const bool gotCards =
        node.CardDir == 0 && NestFollowed(node.ChildNest) && stored.ChildNest == node.ChildNest;
    if (!sameCards && !gotCards) return node;
    TNode fresh = node;
    fresh.CardDir = stored.CardDir;
    fresh.ChildNest = stored.ChildNest;
    return fresh;
}

void RefreshStoredNodes(BlockFile* nestFile, TNavigator& trail) {
    for (int i = 0; i < trail.Count(); ++i) {
        const TNode node = trail.GetNode(i);
        const TNode fresh = StoredNode(nestFile, node);
        if (fresh.Item() != node.Item()) trail.SetNode(i, fresh);
    }
    TNodeArray hoisted = trail.GetHoistedNodes();
    bool changed = false;
    for (TNode& node : hoisted) {
        const TNode fresh = StoredNode(nestFile, node);
        changed = changed || fresh.Item() != node.Item();
        node = fresh;
    }
    if (changed) trail.SetHoistedNodes(hoisted);
}

void InsertNodeRow(TNester& model, int index, const TNode& taken, int level) {
    const TNode node = StoredNode(model.NestFile(), taken);
    TNestPack pack;
    pack.ParentNest = node.ParentNest;
    pack.CardDir = node.CardDir;
    pack.ChildNest = int32_t(node.ChildNest);
    pack.Level = level;
    model.InsertRow(index, pack);
    model.LoadRowCards(index);
    model.SetNode(index, node);
}

void ActivatePanel(TKivStringGrid* grid) {
    grid->MakeActive();
    if (grid->Manager().ActivePanel() != grid->Tag) grid->DoEnter();
}

void LoadHoistedNodes(TNester& model, const TNodeArray& nodes) {
    model.Clear();
    for (size_t i = 0; i < nodes.size(); ++i) InsertNodeRow(model, int(i), nodes[i], 0);
}

void FocusCaptionEditorInEditMode(IWindowContext& ctx, TKivStringGrid* orElse) {
    TKivStringGrid* g = ctx.CurrentGrid();
    if (!g || !ctx.Window().isVisible()) return;
    if (PanelsManager().EditMode && g->CaptionEditor && g->CaptionEditor->height() > 0)
        g->CaptionEditor->setFocus(Qt::OtherFocusReason);
    else if (orElse && isShown(orElse)) orElse->setFocus(Qt::OtherFocusReason);
}

}  // namespace kiv
