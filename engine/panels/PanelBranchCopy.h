#pragma once
// Topics of a datastructure file (the open one or another) copied into a panel, each with its
// sub-tree and cards, as a paste or a template's drop makes them.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/BranchCopy.h"

namespace kiv {

class TKivStringGrid;

// A callback for a long copy that lets pending events run, at most once every everyMs.
std::function<void()> LetEventsRunEvery(int everyMs);

class TPanelBranchCopy {
public:
    // Opens the source where it stands (another datastructure is neither split nor written);
    // the open pair is read as it is.
    TPanelBranchCopy(const TPairFiles& open, const std::string& openPath,
                     const std::string& sourcePath);
    ~TPanelBranchCopy();
    TPanelBranchCopy(const TPanelBranchCopy&) = delete;
    TPanelBranchCopy& operator=(const TPanelBranchCopy&) = delete;
    // False when the source cannot be read: nothing is copied.
    bool Ready() const { return ready_; }
    // New topics inserted at pos of the panel, beside the row there, each a copy of an item;
    // one clone table for the whole copy, so clones stay clones of each other. progress runs
    // now and then. Returns how many topics were copied.
    int Into(TKivStringGrid& grid, int pos, const TItemArray& items,
             const std::function<void()>& progress);

private:
    TPairFiles open_;
    TPairFiles src_;
    std::unique_ptr<TSourceDatastructure> other_;
    bool ready_ = true;
};

}  // namespace kiv
