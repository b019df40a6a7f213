#pragma once
// What the outline panels offer the other features: the panels themselves (a panel's grid is
// its published face: its rows, nester and view) and what the navigation path hears of
// them, the modes that hold for all panels at once, and the open datastructure's handles as
// the datastructure sets them.
#include <QPixmap>
#include <string>
#include <vector>

#include "engine/core/NestFunctions.h"
#include "mainwindow/WindowContext.h"
#include "platform/qt/ExceptionGuard.h"

class QAction;

namespace kiv {

struct TKivSettings;
class BlockFile;
class TCards;
class TDBCards;
class TKivStringGrid;

class IPanels {
public:
    virtual ~IPanels() = default;
    // Outline panel n (1 to 3); null for another number or before the panels are built.
    virtual TKivStringGrid* Panel(int n) const = 0;
    // Panels 1 to 3 in order, those the layout hides too.
    virtual std::vector<TKivStringGrid*> Panels() const = 0;
    // The active panel's number (1 to 3) and how many panels the layout shows.
    virtual int ActivePanel() const = 0;
    virtual void SetActivePanel(int n) = 0;
    virtual int PanelCount() const = 0;
    virtual void SetPanelCount(int n) = 0;
    // Reloads panels k + 1 .. PanelCount() from the current topic of the panel before each.
    virtual void RefreshFrom(int k) = 0;
    // While the guard lives the caller fills the panels itself: their own handling of a
    // topic change and of reloaded rows (the panes, the trail) holds back. Guards nest.
    [[nodiscard]] virtual FlagGuard HoldReloads() = 0;
    virtual bool ReloadsHeld() const = 0;

    // The modes of all panels at once.
    virtual bool IsEditMode() const = 0;
    virtual void SetEditMode(bool on) = 0;
    virtual bool TreeMode() const = 0;
    virtual void SetTreeMode(bool on) = 0;
    // Whole captions on every row (the lines setting 0).
    virtual bool ExpandAll() const = 0;
    virtual void SetExpandAll(bool on) = 0;
    virtual void SetTextOnly(bool on) = 0;
    // Boxed Topic View: its item, for the View menu; every panel follows the check.
    virtual QAction* BoxedTopicViewItem() const = 0;
    // Its part of "kiv.ini" (Boxed Topic View): taken when the settings are read at start, put
    // back before they are written at close.
    virtual void LoadSettings(const TKivSettings& s) = 0;
    virtual void SaveSettings(TKivSettings& s) const = 0;
    // The colour scheme's row colour on every panel outside the document view, and its
    // font's line pitch on all.
    virtual void ApplyColorScheme() = 0;
    // The images the rows show for a text card and for several links.
    virtual QPixmap TextBitmap() const = 0;
    virtual QPixmap LinksBitmap() const = 0;

    // The open datastructure: its path as given (empty while none is open), its outline's
    // nests, the cards of its topics and its own cards. The datastructure sets them.
    virtual const std::string& DatastructurePath() const = 0;
    virtual void SetDatastructurePath(const std::string& path) = 0;
    virtual BlockFile* NestFile() const = 0;
    virtual void SetDatastructureFiles(BlockFile* nests, BlockFile* cards) = 0;
    virtual TCards& TopicCards() = 0;
    virtual TDBCards& DatastructureCards() = 0;

    // Fired as the active panel moves from one number to another.
    virtual TWindowEvent<int, int>& ActivePanelChanged() = 0;
    // Fired as a caption of a panel's row is stored.
    virtual TWindowEvent<TKivStringGrid*, int>& CaptionStored() = 0;
    // Fired as the active panel's rows are reloaded.
    virtual TWindowEvent<TKivStringGrid*>& RowsReloaded() = 0;
    // Topics of a datastructure file (the open one or another), each with its sub-tree and
    // cards, copied into new topics at pos of the panel, beside the row there (a paste, a
    // template's drop); answers how many. A source that cannot be read copies nothing.
    virtual int CopyBranchesInto(TKivStringGrid* grid, int pos, const std::string& sourcePath,
                                 const TItemArray& items) = 0;
    // While a command copies from the open pair (a paste, a pack, a template, a save of
    // branches), through TOpenPairCopy: the pair must not close under it.
    virtual bool Copying() const = 0;
    virtual void CopyStarted() = 0;
    virtual void CopyEnded() = 0;
};

// What the panels ask of the drops (they publish it): the drop box shown over a panel's row
// while topics are dragged over it (a row below 0 takes it away).
class IDropMarker {
public:
    virtual ~IDropMarker() = default;
    virtual void ShowDropMarker(TKivStringGrid* grid, int row) = 0;
};

// What the panels and the navigation path ask of the datastructure room (it publishes it):
// the external datastructure a panel links to, opened as the link is followed.
class ILinkedDatastructure {
public:
    virtual ~ILinkedDatastructure() = default;
    virtual void OpenLinkedDatastructure(const std::string& path) = 0;
};

// Counts a copy from the open pair for its scope.
class TOpenPairCopy {
public:
    explicit TOpenPairCopy(IPanels& panels) : panels_(panels) { panels_.CopyStarted(); }
    ~TOpenPairCopy() { panels_.CopyEnded(); }
    TOpenPairCopy(const TOpenPairCopy&) = delete;
    TOpenPairCopy& operator=(const TOpenPairCopy&) = delete;

private:
    IPanels& panels_;
};

}  // namespace kiv
