#pragma once
// What the outline panels offer the other features: the panels themselves (a panel's grid is
// its published face: its rows, nester and view) and what the navigation path hears of
// them, the modes that hold for all panels at once, and the open datastructure's handles as
// the datastructure sets them.
#include <QPixmap>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/NestFunctions.h"
#include "platform/qt/ExceptionGuard.h"

namespace kiv {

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
    // Reloads panels k + 1 .. PanelCount from the current topic of the panel before each.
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
    virtual void SetBoxedView(bool on) = 0;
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

    // The navigation path's part in the panels' changes, handed over as it subscribes.
    struct TPathHooks {
        // The active panel moved from one number to another.
        std::function<void(int oldPanel, int newPanel)> ActivePanelChanged;
        // A caption of a panel's row was stored.
        std::function<void(TKivStringGrid* grid, int row)> CaptionStored;
        // The active panel's rows were reloaded.
        std::function<void(TKivStringGrid* grid)> RowsReloaded;
    };
    virtual void SetPathHooks(TPathHooks hooks) = 0;
    // The drops' part: the drop box shown over a panel's row while topics are dragged over
    // it (a row below 0 takes it away), handed over by the drops as they build.
    virtual void SetDropMarker(std::function<void(TKivStringGrid* grid, int row)> show) = 0;
    // The file commands' part: the source topics, each with its sub-tree and cards, copied
    // into new topics at pos of the panel (answers how many), for the Template Bin's drops;
    // handed over by the file commands as they subscribe.
    using TBranchCopy = std::function<int(TKivStringGrid* grid, int pos,
                                          const std::string& sourcePath, const TItemArray& items)>;
    virtual void SetBranchCopy(TBranchCopy copy) = 0;
    // The datastructure room's part: the external datastructure a panel links to, opened as
    // the link is followed; handed over by the datastructure room as it subscribes.
    virtual void SetOpenLinked(std::function<void(const std::string& path)> open) = 0;
};

}  // namespace kiv
