#pragma once
// Rows of the outline panels that more than one room makes: a stored node as a row, and a
// panel made the active one.
#include "engine/core/Node.h"
#include "platform/core/BlockFile.h"

namespace kiv {

class IWindowContext;
class TKivStringGrid;
class TNavigator;
class TNester;

// The node as its place in the file holds it now: a node taken earlier (an outline, a trail,
// a mark, a search result, the hoist stack) takes the stored item when the place still
// holds its topic (same card directory; or, for a topic that had none, the same children)
// and stays as it is otherwise, so that a row made from it refuses to write.
TNode StoredNode(BlockFile* nestFile, const TNode& node);
// Every node of the trail and of its hoisted nodes as StoredNode gives it.
void RefreshStoredNodes(BlockFile* nestFile, TNavigator& trail);
// A stored node as a row of a model: inserted at index, its item as its place holds it now
// (StoredNode), caption and flags from its cards, its place (parent nest, index) recorded
// so that edits leave its nest alone.
void InsertNodeRow(TNester& model, int index, const TNode& node, int level);
// The panel becomes the active one: with the focus when it can take it, else at once.
void ActivatePanel(TKivStringGrid* grid);
// The model becomes the hoisted nodes as level-0 rows, each recording its place.
void LoadHoistedNodes(TNester& model, const TNodeArray& nodes);
// In edit mode the caption editor of the active panel takes the focus, else orElse when
// it shows.
void FocusCaptionEditorInEditMode(IWindowContext& ctx, TKivStringGrid* orElse = nullptr);

}  // namespace kiv
