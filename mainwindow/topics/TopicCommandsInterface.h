#pragma once
// What other features ask of the topic commands.
#include <string>

#include "engine/core/NestFunctions.h"

namespace kiv {

class TKivStringGrid;

class ITopicCommands {
public:
    virtual ~ITopicCommands() = default;
    // The meta-data card hidden, its command unchecked (hide all cards).
    virtual void HideMetaCard() = 0;
    // The Recycled Bin command's picture: whether the bins it opens hold anything.
    virtual void ShowRecycledBinFull(bool full) = 0;
    // A new topic at position + offset of the current panel (beside it, or as the first
    // child of row position - 1), optionally ready for typing its caption.
    virtual void InsertTopic(int position, bool asSibling, bool editMode, int offset) = 0;
    // The command Insert After, run as its key would (Down on the last row).
    virtual void RunInsertAfter() = 0;
    // The commands on the current topic look again (the active panel or edit mode changed).
    virtual void UpdateTopicCommands() = 0;
};

// What the topic commands ask of the key map (it publishes it): whether a command started by
// a key may run (once per key press; from a menu always).
class ITopicKeyGuard {
public:
    virtual ~ITopicKeyGuard() = default;
    virtual bool KeyCommandMayRun() = 0;
};

}  // namespace kiv
