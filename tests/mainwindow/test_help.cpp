// The Help menu's room: the menu last on the menu bar with the other rooms' help commands
// before "About...", and the about window whose links open through the desktop.
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include "components/HotLabel.h"
#include "dialogs/AboutWindow.h"
#include "dialogs/PasswordWindows.h"
#include "mainwindow/collector/Collector.h"
#include "mainwindow/filecommands/FileCommands.h"
#include "mainwindow/help/Help.h"
#include "platform/qt/ProgramIcon.h"
#include "tests/mainwindow/RecordingShell.h"
#include "tests/mainwindow/WindowFixture.h"

namespace kiv::wintest {
namespace {

class Help : public WindowFixture {
protected:
    TRecordedShell shell;
    THelp* H = nullptr;

    void Open() {
        MakeJoined(Home() + "FirstKivDB.kiv", "t");
        H = Start()->findChild<THelp*>();
        ASSERT_TRUE(H);
    }
};

TEST_F(Help, TheMenuComesLastWithTheHelpCommandsBeforeAbout) {
    Open();
    const QList<QAction*> bar = H->Help1->parentWidget()->actions();
    ASSERT_FALSE(bar.isEmpty());
    EXPECT_EQ(bar.last(), H->Help1->menuAction());
    EXPECT_EQ(H->Help1->title(), QStringLiteral("&Help"));
    QStringList items;
    for (QAction* a : H->Help1->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    EXPECT_EQ(items, (QStringList{QStringLiteral("acHelp"), QStringLiteral("acGetLastVersion"),
                                  QStringLiteral("KIVHomepage1"), QStringLiteral("-"),
                                  QStringLiteral("About1")}));
}

TEST_F(Help, AboutInTheHelpMenuOpensTheWebSiteThroughTheDesktop) {
    Open();
    ASSERT_TRUE(H->Help1->actions().contains(H->About1));
    EXPECT_EQ(H->About1->text(), QStringLiteral("About..."));
    QTimer::singleShot(0, H, [&] {
        ASSERT_NE(H->frmAbout, nullptr);
        EXPECT_TRUE(H->frmAbout->isVisible());
        QTest::mouseClick(H->frmAbout->lblWebSite, Qt::LeftButton);
    });
    H->About1->trigger();
    EXPECT_FALSE(H->frmAbout->isVisible());
    ASSERT_EQ(shell->Calls.size(), 1u);
    EXPECT_EQ(shell->Calls[0].Target, QString::fromLatin1(TfrmAbout::kWebSite));
}

// The program's icon (the tray's and the desktop entry's) is on its windows: the main
// window's title bar, the about window's logo and the password window's logo.
TEST_F(Help, TheProgramsIconIsOnItsWindowsAndLogos) {
    Open();
    TForm1* f = form.get();
    const QImage icon = ProgramIcon().pixmap(32, 32).toImage();
    ASSERT_FALSE(icon.isNull());
    auto same = [&](const QIcon& i) { return !i.isNull() && i.pixmap(32, 32).toImage() == icon; };
    EXPECT_TRUE(same(f->windowIcon())) << "the main window";
    EXPECT_TRUE(same(f->Collector().windowIcon())) << "the collector";

    TfrmAbout& about = H->AboutWindow();
    const QPixmap aboutLogo = about.imgLogo->pixmap();
    ASSERT_FALSE(aboutLogo.isNull()) << "the about window's logo is empty";
    EXPECT_EQ(aboutLogo.toImage(), ProgramIcon().pixmap(48, 48).toImage());

    TFileCommands& fc = f->FileCommands();
    fc.SetPassword1->trigger();
    ASSERT_TRUE(fc.frmSetPassword);
    QLabel* logo = fc.frmSetPassword->imgLogo;
    EXPECT_FALSE(logo->isHidden()) << "the password window's logo";
    EXPECT_EQ(logo->pixmap().toImage(), icon);
    fc.frmSetPassword->reject();
}

}  // namespace
}  // namespace kiv::wintest
