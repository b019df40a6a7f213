#pragma once
// The outline commands as other rooms (the layouts, the keyboard map, the topic change in
// tree mode) reach them.
class QMenu;

namespace kiv {

struct TKivSettings;

class IOutline {
public:
    // Lines of caption per row: 1..3; 0 shows whole captions; anything else is 1.
    virtual void SetLinesPerRow(int n) = 0;
    // Tree mode: rows down to that level shown inline (0 every level).
    virtual void ExpandToLevel(int level) = 0;
    // The layout changed: the tree-mode and document-view commands follow it.
    virtual void LayoutChanged(int layout, bool outlinerShown) = 0;
    // Its part (the document view and the whitener) of "kiv.ini": taken when the
    // settings are read at start, put back before they
    // are written at close.
    virtual void LoadSettings(const TKivSettings& s) = 0;
    virtual void SaveSettings(TKivSettings& s) const = 0;
    // A main menu of another room that the panels' popup repeats, handed over as it builds.
    enum class TPopupMenu { Topic, OutlinerLayout };
    virtual void RepeatInPanelPopup(TPopupMenu which, QMenu* menu) = 0;

protected:
    ~IOutline() = default;
};

}  // namespace kiv
