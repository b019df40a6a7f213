#pragma once
// The three outline panels and their handlers: the topic change (the topic that is left
// is stored, the one that becomes current loaded into the panes), keys, mouse clicks,
// hints and topics dragged between panels. Commands: EditMode, CompactNavigate,
// ExpandedNavigate (the panels manager's modes).
#include <QObject>
#include <cstdint>
#include <string>

#include "mainwindow/LockedCommands.h"
#include "mainwindow/Published.h"
#include "mainwindow/launch/LaunchCardInterface.h"
#include "mainwindow/panels/PanelsInterface.h"
#include "mainwindow/textcard/TextCardInterface.h"
#include "platform/qt/KivAction.h"
#include "platform/qt/WinKeys.h"
#include "mainwindow/Published.h"
#include "mainwindow/panels/PanelsInterface.h"
#include "mainwindow/bins/BinsInterface.h"

class QListWidget;

namespace kiv {

class IWindowContext;
class TKivStringGrid;
struct TWindowEvents;

class TPanelHandlers : public QObject,
                       public IPanels,
                       public ICaptionEditMode,
                       public ILaunchPanels {
    Q_OBJECT
public:
    explicit TPanelHandlers(IWindowContext& ctx);
    // The panels into the skeleton's panel row, wired to the handlers below.
    void BuildComponents();
    // Its commands wait while the open datastructure waits for its password.
    void SetLocked(bool locked);
    TWindowEvent<int, int>& ActivePanelChanged() override { return activePanelChanged_; }
    TWindowEvent<TKivStringGrid*, int>& CaptionStored() override { return captionStored_; }
    TWindowEvent<TKivStringGrid*>& RowsReloaded() override { return rowsReloaded_; }
    // Hands the window's events this feature handles to them.
    void Subscribe(TWindowEvents& events);
    // Every row of every panel that shows the topic of the card directory shows what its
    // cards hold now (a clone's other row after a store).
    void ShowTopicAgain(uint32_t cardDir);
    int CopyBranchesInto(TKivStringGrid* grid, int pos, const std::string& sourcePath,
                         const TItemArray& items) override;
    bool Copying() const override { return copying_ > 0; }
    void CopyStarted() override { ++copying_; }
    void CopyEnded() override { --copying_; }
    // How often a long copy lets pending events run (tests put 0: at every topic).
    int ProgressEveryMs = 50;

    void sgdSecondSelRowChanged(TKivStringGrid* Sender, int OldRow, int NewRow);
    void sgdSecondEnter(TKivStringGrid* Sender);
    // The rows of a panel were reloaded: the panes follow the active panel's current topic.
    void sgdSecondItemsUpdated(TKivStringGrid* Sender, uint32_t NestStart);
    void sgdSecondMouseOverLaunch(TKivStringGrid* Sender, int ARow);
    void sgdSecondKeyDown(TKivStringGrid* Sender, Word& Key, TShiftState Shift);
    void sgdSecondKeyPress(TKivStringGrid* Sender, QChar& Key);
    void sgdSecondKeyUp(TKivStringGrid* Sender, Word& Key, TShiftState Shift);
    void sgdSecondMouseDown(TKivStringGrid* Sender, int Button, TShiftState Shift, int X, int Y);
    void sgdSecondMouseMove(TKivStringGrid* Sender, TShiftState Shift, int X, int Y);
    void sgdSecondMouseUp(TKivStringGrid* Sender, int Button, TShiftState Shift, int X, int Y);
    void sgdSecondEndDrag(TKivStringGrid* Sender);
    // Topics dragged from an outline panel, or entries of the Clip, Template and Resource
    // Bins, onto a panel.
    void sgdSecondDragOver(TKivStringGrid* Sender, QObject* Source, int X, int Y, bool& Accept);
    void sgdSecondDragDrop(TKivStringGrid* Sender, QObject* Source, int X, int Y);

    // The panel of the active panel number.
    TKivStringGrid* CurrentGrid() const;
    // Stores the active panel's current topic / loads it again.
    void FlushCurrentRow();
    void ReloadCurrentRow();

    // ---- IPanels (past Panel: PanelOffers.cpp) ----
    TKivStringGrid* Panel(int n) const override;
    std::vector<TKivStringGrid*> Panels() const override;
    int ActivePanel() const override;
    void SetActivePanel(int n) override;
    int PanelCount() const override;
    void SetPanelCount(int n) override;
    void RefreshFrom(int k) override;
    QPixmap LinkIcon(const std::string& target) const override;
    FlagGuard HoldReloads() override;
    bool ReloadsHeld() const override;
    bool IsEditMode() const override;
    void SetEditMode(bool on) override;
    bool CaptionEditModeChecked() const override { return EditMode->Checked(); }
    bool TreeMode() const override;
    void SetTreeMode(bool on) override;
    bool ExpandAll() const override;
    void SetExpandAll(bool on) override;
    void SetTextOnly(bool on) override;
    void SetBoxedView(bool on);
    QAction* BoxedTopicViewItem() const override { return BoxedTopicView1; }
    bool BoxedView() const { return BoxedTopicView1->isChecked(); }
    void LoadSettings(const TKivSettings& s) override;
    void SaveSettings(TKivSettings& s) const override;
    void ApplyColorScheme() override;
    QPixmap TextBitmap() const override;
    QPixmap LinksBitmap() const override;
    const std::string& DatastructurePath() const override;
    void SetDatastructurePath(const std::string& path) override;
    BlockFile* NestFile() const override;
    void SetDatastructureFiles(BlockFile* nests, BlockFile* cards) override;
    TCards& TopicCards() override;
    TDBCards& DatastructureCards() override;

    TKivStringGrid* sgdFirst = nullptr;
    TKivStringGrid* sgdSecond = nullptr;
    TKivStringGrid* sgdThird = nullptr;
    KivAction* EditMode = nullptr;
    QAction* BoxedTopicView1 = nullptr;
    KivAction* CompactNavigate = nullptr;
    KivAction* ExpandedNavigate = nullptr;

private:
    void WirePanel(TKivStringGrid* grid);
    // Tells the window a topic (its card directory, 0 for rows) changed.
    void TopicsChanged(uint32_t cardDir);
    // ---- entries of the bins (BinDrops.cpp) ----
    // The bin list the drag comes from (lbxClipCard, lbxTemplate, lbxLaunchBin), else null.
    QListWidget* BinListOf(QObject* source) const;
    void BinDragOver(TKivStringGrid* Sender, QListWidget* list, int X, int Y, bool& Accept);
    void BinDragDrop(TKivStringGrid* Sender, QListWidget* list, int X, int Y);
    void DropResourceLinks(TKivStringGrid* Sender, int row);
    void DropTemplates(TKivStringGrid* Sender, int row);
    void DropClipTopics(TKivStringGrid* Sender, int row);
    // The drop marker over the row of the panel, or hidden for row -1.
    void ShowDropMarker(TKivStringGrid* grid, int row) { dropMarker_->ShowDropMarker(grid, row); }
    void OpenLinked(const std::string& path) { linked_->OpenLinkedDatastructure(path); }

    IWindowContext& ctx_;
    TLockedCommands lockHold_;
    TNeed<ITextCard> textCard_;
    TNeed<ILaunchCard> launch_;
    TNeed<IResourceBin> resourceBin_;
    TNeed<IClipBin> clipBin_;
    TNeed<ITemplateBin> templateBin_;
    TNeed<IBinsColumn> binsColumn_;
    int copying_ = 0;
    TNeed<IDropMarker> dropMarker_;
    TNeed<ILinkedDatastructure> linked_;
    TWindowEvent<int, int> activePanelChanged_;
    TWindowEvent<TKivStringGrid*, int> captionStored_;
    TWindowEvent<TKivStringGrid*> rowsReloaded_;
};

}  // namespace kiv
