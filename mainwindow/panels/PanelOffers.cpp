// What the panels offer the other rooms beyond the panels themselves: the cascade, the
// modes of all panels at once, the images of the rows and the open datastructure's handles,
// all kept by the panels manager; and the launch card's part of them.
#include "engine/panels/KivPanelsManager.h"
#include "engine/panels/KivStringGrid.h"
#include "mainwindow/panels/PanelHandlers.h"
#include "mainwindow/KivSettings.h"

namespace kiv {

std::vector<TKivStringGrid*> TPanelHandlers::Panels() const {
    return PanelsManagerExists() ? PanelsManager().Panels : std::vector<TKivStringGrid*>();
}

// Without a manager the numbers are those a fresh one starts with.
int TPanelHandlers::ActivePanel() const {
    return PanelsManagerExists() ? PanelsManager().ActivePanel() : 1;
}

void TPanelHandlers::SetActivePanel(int n) {
    if (PanelsManagerExists()) PanelsManager().SetActivePanel(n);
}

int TPanelHandlers::PanelCount() const {
    return PanelsManagerExists() ? PanelsManager().PanelCount() : 3;
}

void TPanelHandlers::SetPanelCount(int n) {
    if (PanelsManagerExists()) PanelsManager().SetPanelCount(n);
}

void TPanelHandlers::RefreshFrom(int k) {
    if (PanelsManagerExists()) PanelsManager().RefreshPanelsFrom(k);
}

FlagGuard TPanelHandlers::HoldReloads() { return FlagGuard(PanelsManager().Navigating); }

bool TPanelHandlers::ReloadsHeld() const {
    return PanelsManagerExists() && PanelsManager().Navigating;
}

bool TPanelHandlers::IsEditMode() const {
    return PanelsManagerExists() && PanelsManager().EditMode;
}

void TPanelHandlers::SetEditMode(bool on) {
    if (PanelsManagerExists()) PanelsManager().SetEditMode(on);
}

bool TPanelHandlers::TreeMode() const { return PanelsManagerExists() && PanelsManager().TreeMode; }

void TPanelHandlers::SetTreeMode(bool on) {
    if (PanelsManagerExists()) PanelsManager().SetTreeMode(on);
}

bool TPanelHandlers::ExpandAll() const {
    return PanelsManagerExists() && PanelsManager().ExpandAll;
}

void TPanelHandlers::SetExpandAll(bool on) {
    if (PanelsManagerExists()) PanelsManager().SetExpandAll(on);
}

void TPanelHandlers::SetTextOnly(bool on) {
    if (PanelsManagerExists()) PanelsManager().SetTextOnly(on);
}

void TPanelHandlers::SetBoxedView(bool on) {
    BoxedTopicView1->setChecked(on);
    for (TKivStringGrid* g : Panels()) g->SetBoxedView(on);
}

void TPanelHandlers::LoadSettings(const TKivSettings& s) { SetBoxedView(s.BoxedTopicView); }

void TPanelHandlers::SaveSettings(TKivSettings& s) const { s.BoxedTopicView = BoxedView(); }

void TPanelHandlers::ApplyColorScheme() {
    TKivPanelsManager& pm = PanelsManager();
    for (TKivStringGrid* g : pm.Panels)
        if (!g->DocumentView()) g->SetColor(ColorScheme.RowColor);
    // One measurement of the new font: every panel's rows and editor take that pitch.
    pm.ApplySchemeFont();
}

QPixmap TPanelHandlers::TextBitmap() const {
    return PanelsManagerExists() ? PanelsManager().TextBitmap : QPixmap();
}

QPixmap TPanelHandlers::LinksBitmap() const {
    return PanelsManagerExists() ? PanelsManager().LinksBitmap : QPixmap();
}

const std::string& TPanelHandlers::DatastructurePath() const {
    static const std::string none;
    return PanelsManagerExists() ? PanelsManager().DatastructurePath : none;
}

void TPanelHandlers::SetDatastructurePath(const std::string& path) {
    PanelsManager().SetDatastructurePath(path);
}

BlockFile* TPanelHandlers::NestFile() const {
    return PanelsManagerExists() ? PanelsManager().NestFile : nullptr;
}

void TPanelHandlers::SetDatastructureFiles(BlockFile* nests, BlockFile* cards) {
    TKivPanelsManager& pm = PanelsManager();
    pm.SetNestFile(nests);
    pm.SetCardFile(cards);
}

TCards& TPanelHandlers::TopicCards() { return PanelsManager().Cards; }

TDBCards& TPanelHandlers::DatastructureCards() { return PanelsManager().DBCards; }

QPixmap TPanelHandlers::LinkIcon(const std::string& target) const {
    if (!PanelsManagerExists()) return QPixmap();
    TKivPanelsManager& pm = PanelsManager();
    const int icon = pm.LinkIconIndex(target);
    return icon >= 0 ? pm.SystemSmallIcon(icon) : QPixmap();
}

}  // namespace kiv
