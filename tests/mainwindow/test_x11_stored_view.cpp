// The program itself on a real X server with a window manager: a top-level topic that gained
// its first children after the open is chosen through its outline tab, a child is typed
// there, and after File > Exit the file holds all of them.
#include <QDateTime>
#include <QFileInfo>

#include "engine/core/TreeText.h"
#include "tests/X11Geometry.h"
#include "tests/mainwindow/X11Program.h"

namespace {

class X11StoredView : public kiv::test::X11Program {
protected:
    // The strip where the program reports it, waiting for the report.
    QPoint Reported(const QString& name) {
        QRect r;
        kiv::test::PollUntil(
            [&] {
                r = kiv::test::ReportedGeometry(geometry_, name);
                return !r.isEmpty();
            },
            30000);
        EXPECT_FALSE(r.isEmpty()) << name.toStdString() << " is not in the geometry report";
        return r.center();
    }
    QString geometry_ = QString::fromStdString(env.Dir() + "geometry");
};

TEST_F(X11StoredView, AChildTypedUnderAnOutlineTabJoinsTheChildrenGainedSinceTheOpen) {
    const std::string path = env.Dir() + "FirstKivDB.kiv";
    kiv::MakeTreePair(path, "A(a1) B C D");
    kiv::PackDatastructure(path);
    qputenv("KIV_REPORT_GEOMETRY", geometry_.toLocal8Bit());
    QProcess& kiv = Start(Kiv(), {});
    qunsetenv("KIV_REPORT_GEOMETRY");
    const QString id = WindowId("KIV - FirstKivDB.kiv");
    ASSERT_FALSE(id.isEmpty()) << kiv.readAllStandardError().toStdString();
    Activate(id);
    // B's first children: Right makes an untitled one in the empty panel 2, Insert another.
    Keys({"Down", "Right", "Insert"});
    Type("b1");
    Keys({"Escape"});
    ASSERT_EQ(Dump(path), "A\n  a1\nB\n  \n  b1\nC\nD\n") << "the open pair, as it stands";
    // The outline tab "2. B", chosen from the strip's popup: the strip's own item, then
    // "<..>", "1: 1. A" and "2: 2. B".
    const QPoint strip = Reported("tsOutLine");
    Run("xdotool", {"mousemove", QString::number(strip.x()), QString::number(strip.y())});
    Run("xdotool", {"click", "3"});
    Keys({"Down", "Down", "Down", "Down", "Return"});
    // Panel 2 shows B's children: Right goes there, and the typing names the untitled one.
    Keys({"Right"});
    Type("newchild");
    Keys({"Escape"});
    // File > Exit, the menu's last item.
    Keys({"alt+f", "Up", "Return"});
    ASSERT_TRUE(kiv.waitForFinished(30000)) << "the program did not end";
    EXPECT_EQ(Dump(path), "A\n  a1\nB\n  newchild\n  b1\nC\nD\n");
}

}  // namespace
