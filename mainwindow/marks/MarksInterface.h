#pragma once
// What the marks (threads and quick jumps) do for the other rooms: the current topic
// recorded, and what the open datastructure's marks need when it is opened or its marks
// were dropped.
#include <string_view>

namespace kiv {

class TNavigator;
struct TKivSettings;

class IMarks {
public:
    virtual ~IMarks() = default;

    // The trail's topic becomes the current mark's position.
    virtual void AddCurrentTopicToMarks(TNavigator& trail) = 0;

    // At an open: the marks card as read, the threads settled (false: the open stops),
    // the open reported.
    virtual void ReadMarksCard(std::string_view blob) = 0;
    virtual bool SettleThreadsAtOpen() = 0;
    virtual void DatastructureOpened() = 0;
    // Marks that could not be kept, told once the open is done.
    virtual void NoteDroppedMarks(int threads, int quickJumps) = 0;

    // Its part of "kiv.ini" (the Threads and QuickJumps strips; at the start the Threads hidden whatever was
    // saved, the QuickJumps as saved): taken when the settings are read at start, put
    // back before they are written at close.
    virtual void LoadSettings(const TKivSettings& s) = 0;
    virtual void SaveSettings(TKivSettings& s) const = 0;
};

}  // namespace kiv
