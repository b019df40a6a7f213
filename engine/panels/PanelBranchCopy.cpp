#include "engine/panels/PanelBranchCopy.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <exception>

#include "engine/core/OutlineEdits.h"
#include "engine/panels/KivStringGrid.h"
#include "engine/core/NestFunctions.h"
#include "engine/core/NesterError.h"
#include "platform/core/SamePath.h"

namespace kiv {

std::function<void()> LetEventsRunEvery(int everyMs) {
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    return [clock, everyMs] {
        if (clock->elapsed() < everyMs) return;
        QCoreApplication::processEvents();
        clock->restart();
    };
}

TPanelBranchCopy::TPanelBranchCopy(const TPairFiles& open, const std::string& openPath,
                                   const std::string& sourcePath)
    : open_(open), src_(open) {
    if (SamePath(sourcePath, openPath)) return;
    try {
        other_ = std::make_unique<TSourceDatastructure>(sourcePath);
    } catch (const std::exception&) {
        ready_ = false;
        return;
    }
    src_ = other_->Files();
}

TPanelBranchCopy::~TPanelBranchCopy() = default;

int TPanelBranchCopy::Into(TKivStringGrid& grid, int pos, const TItemArray& items,
                           const std::function<void()>& progress) {
    if (!ready_) return 0;
    TCloneTable clones;
    int copied = 0;
    for (const TNestItem& item : items) {
        const int at = pos + copied;
        if (grid.InsertTopics(TItemArray{TNestItem{}}, at, true, true, 0) == 0) break;
        const int row = grid.CurrentRow();
        const uint32_t parent = grid.Nester->ParentNest(row);
        const int index = grid.Nester->NestIndex(row) >= 0 ? grid.Nester->NestIndex(row)
                                                           : grid.Nester->SiblingIndex(row);
        const TNestItem copy =
            CopyBranch(src_, item, open_, clones, parent, uint32_t(index), progress);
        if (!SetNestItem(open_.Outline, parent, index, copy))
            throw ENesterError("Datastructure is corrupted, can't save nest item");
        ReloadRow(*grid.Nester, row);
        ++copied;
    }
    FixCloneMarks(clones, open_.Cards);
    return copied;
}

}  // namespace kiv
