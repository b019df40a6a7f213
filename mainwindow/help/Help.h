#pragma once
// The Help menu Help1 with its item About1, and the about window frmAbout it opens; the
// window's links open through the launch card's LaunchLink.
#include <QObject>

#include "mainwindow/LockedCommands.h"
#include "mainwindow/Published.h"
#include "mainwindow/help/HelpInterface.h"
#include "mainwindow/launch/LaunchCardInterface.h"

class QAction;
class QMenu;

namespace kiv {

class IWindowContext;
class TfrmAbout;

class THelp : public QObject, public IHelp {
    Q_OBJECT
public:
    explicit THelp(IWindowContext& ctx);
    // The Help menu, last on the menu bar, and the about window.
    void BuildComponents();
    // Its commands wait while the open datastructure waits for its password.
    void SetLocked(bool locked);

    void AddHelpItems(const QList<QAction*>& items) override;
    void CloseAboutWindow() override;

    // The about window, made the first time it is asked for; null until then.
    TfrmAbout& AboutWindow();
    TfrmAbout* frmAbout = nullptr;
    QMenu* Help1 = nullptr;
    QAction* About1 = nullptr;

private:
    IWindowContext& ctx_;
    TLockedCommands lockHold_;
    TNeed<ILaunchCard> launch_;
};

}  // namespace kiv
