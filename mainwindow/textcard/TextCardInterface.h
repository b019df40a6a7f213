#pragma once
// What the text card offers the other features: its lock and style state, what its rich-text
// editors hold and the finding in them, the column and caption line the other cards share, and the store
// the close asks about.
#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "mainwindow/WindowContext.h"

class QWidget;

namespace kiv {

struct TKivSettings;
class KivAction;
class TKivStringGrid;
struct TFindOptions;

// The rich-text editors, as the other features name them.
enum class TRichEditor { None, Topic, Pin, TextBin };

class ITextCard {
public:
    virtual ~ITextCard() = default;
    // The editors, the caption editor and the style commands follow whether the topic is locked.
    virtual void UpdateEditorReadOnly(bool locked) = 0;
    // The style commands show the topic's caption style.
    virtual void ShowTopicStyle(uint8_t style) = 0;
    // The rows of the active panel were reloaded without a topic change: what the editor
    // holds goes to its own topic, and the panes show the current one (or none).
    virtual void FollowReloadedRows(TKivStringGrid* grid) = 0;
    virtual void ShowNoTopic() = 0;
    // While on, a failed store is only recorded, for UnstoredCard (the close).
    virtual void SetQuietStoreFailures(bool on) = 0;
    // What could not be stored, for a question to the user; empty when nothing is pending.
    virtual QString UnstoredCard() const = 0;
    // The rich-text editor (text card, pin card, text bin) that has the focus, else None.
    virtual TRichEditor FocusedEditor() const = 0;
    // An editor's whole text as plain text, and its selected text; empty for None.
    virtual QString EditorPlainText(TRichEditor editor) const = 0;
    virtual QString EditorSelectedText(TRichEditor editor) const = 0;
    // Finds in an editor from its selection on (or, up, before it), as FindInEditor does:
    // the hit is selected and scrolled into view; false, the selection kept, when none.
    virtual bool FindInEditor(TRichEditor editor, const std::vector<QString>& needles,
                              const TFindOptions& options, bool up) = 0;
    // The caret of the topic's text card to the start of its text.
    virtual void TopicCaretToStart() = 0;
    // The topic's text card takes the focus when it is shown.
    virtual void FocusTopicCard() = 0;
    // The column beside the text that other cards put their pane into; shown with it.
    virtual QWidget* SidePane() const = 0;
    // A widget put at the end of the topic's caption line.
    virtual void AddToCaptionLine(QWidget* widget) = 0;
    // Those commands, for the topic commands that follow the focus with them.
    virtual std::vector<KivAction*> TopicEditCommands() const = 0;
    // Undo, as its command runs it.
    virtual void Undo() = 0;
    // Its part of "kiv.ini" (the format Insert Time uses, the Set Default... choice, and the
    // default text-card font): taken when the settings are read at start, put back before
    // they are written at close.
    virtual void LoadSettings(const TKivSettings& s) = 0;
    virtual void SaveSettings(TKivSettings& s) const = 0;

    // ---- the pin card (beside the text card) ----
    virtual void ShowPinCard(bool shown) = 0;
    // The card (kind 2 as stored) into the pin card's editor, unmodified, under the label;
    // read-only when locked, or when asked (the topic is in the text card as well): only
    // a locked one is said to be locked.
    virtual void LoadPinCard(const std::string& card, const QString& label, bool locked,
                             bool readOnly) = 0;
    // When the pin card's text was changed: the card to store (empty for blank text), and
    // the editor counts as unchanged again. False when nothing changed.
    virtual bool TakePinCardEdit(std::string& card) = 0;
    // Fired as the pin card's close button is clicked.
    virtual TWindowEvent<>& PinCardClosing() = 0;
};

// What the text card asks of the outline panels (they publish it): whether their edit mode
// is on, where the topic branch of the edit commands is off.
class ICaptionEditMode {
public:
    virtual ~ICaptionEditMode() = default;
    virtual bool CaptionEditModeChecked() const = 0;
};

// What the text card asks of the topic commands (they publish it): the topic branch of Copy,
// Cut, Paste, Delete and Select All (focus in an outline panel, or Delete in an empty caption
// editor).
class ITopicEditCommands {
public:
    virtual ~ITopicEditCommands() = default;
    virtual void TopicEditCommand(KivAction* command) = 0;
};

}  // namespace kiv
