// Every shortcut key the main window's commands and its menus name, sent where the X
// server sends a key (the focus widget of the active main window), in the state the
// command asks for: it runs its command, or is refused as the command says, and runs no
// other. The table is checked against the window's command registry, so a command that
// gains a key gains a row.
#include <QLineEdit>
#include <QMenu>
#include <QTextEdit>
#include <functional>
#include <map>

#include "mainwindow/graphiccard/GrManager.h"
#include "mainwindow/graphiccard/GraphicCard.h"
#include "mainwindow/layouts/Layouts.h"
#include "mainwindow/outline/Outline.h"
#include "tests/mainwindow/WindowFixture.h"

namespace kiv::wintest {
namespace {

// Where the focus is when the key comes.
enum class At { Panel, PanelOutOfEditMode, CaptionEditor, TextCard, GraphicCard, DocumentView };

const char* AtName(At at) {
    switch (at) {
    case At::Panel: return "outline panel";
    case At::PanelOutOfEditMode: return "outline panel out of edit mode";
    case At::CaptionEditor: return "caption editor";
    case At::TextCard: return "text card";
    case At::GraphicCard: return "graphic card";
    case At::DocumentView: return "Document View, root topic";
    }
    return "";
}

struct Row {
    const char* command;  // what the key runs; empty: nothing
    QKeySequence key;
    At at;
    bool runs = true;  // false: the command refuses in this state (disabled or hidden)
};

using K = QKeySequence;
constexpr auto C = Qt::CTRL, S = Qt::SHIFT, A = Qt::ALT;

const Row kRows[] = {
    // Layouts and the outliner and card panes.
    {"ac2Panel", K(Qt::Key_F2), At::Panel},
    {"ac3Panel", K(Qt::Key_F3), At::Panel},
    {"ac1Panel", K(Qt::Key_F4), At::Panel},
    {"ac1PanelRightCard", K(Qt::Key_F5), At::Panel},
    {"ac2PanelS_W", K(Qt::Key_F6), At::Panel},
    {"acPanelClassic", K(Qt::Key_F7), At::Panel},
    {"acPanelClassicDoc", K(Qt::Key_F8), At::Panel},
    {"acDocumentView", K(Qt::Key_F9), At::Panel},
    {"acLayoutToggle", K(Qt::Key_F12), At::Panel},
    {"acHideKivPanel", K(C | S | Qt::Key_O), At::Panel},
    {"acHideKivPanel2", K(C | S | Qt::Key_M), At::Panel},
    {"acHidePane", K(C | S | Qt::Key_A), At::Panel},
    {"acHideAllCards", K(C | S | Qt::Key_U), At::Panel},
    // Lines, levels and branches shown inline, edit mode.
    {"N110", K(C | S | Qt::Key_1), At::Panel},
    {"N210", K(C | S | Qt::Key_2), At::Panel},
    {"N310", K(C | S | Qt::Key_3), At::Panel},
    {"Expanded1", K(C | S | Qt::Key_4), At::Panel},
    {"acLinesToggle", K(C | Qt::Key_QuoteLeft), At::Panel},
    {"EditMode", K(C | Qt::Key_E), At::Panel},
    {"", K(C | Qt::Key_N), At::Panel, false},  // CompactNavigate: hidden and disabled
    // Navigation path, Threads and QuickJumps, hoisting, search.
    {"acFullNavPath", K(C | Qt::Key_Backslash), At::Panel},
    {"acToMarks", K(C | Qt::Key_Q), At::Panel},
    {"acHoist", K(C | Qt::Key_H), At::Panel},
    {"acDehoist", K(C | S | Qt::Key_H), At::Panel, false},  // nothing hoisted
    {"acSearch", K(C | S | Qt::Key_F), At::Panel},
    {"acFindText", K(C | Qt::Key_F), At::TextCard},
    {"acFindText", K(C | Qt::Key_F), At::Panel, false},  // only in a rich-text editor
    {"acFindNextInTextCard", K(C | Qt::Key_F3), At::TextCard},
    // Bins, cards, browser.
    {"acShowLaunchCard", K(C | Qt::Key_L), At::Panel},
    {"acShowClipBin", K(C | S | Qt::Key_I), At::Panel},
    {"acShowLaunchBin", K(C | S | Qt::Key_R), At::Panel},
    {"acShowGraphicCard", K(C | S | Qt::Key_G), At::Panel},
    {"acOpenBrowser", K(C | S | Qt::Key_B), At::Panel},
    {"acShowTextCard", K(C | Qt::Key_O), At::Panel},
    {"acBrowserSwitch", K(C | Qt::Key_W), At::Panel},
    {"acBrowserSwitch2", K(Qt::Key_Clear), At::Panel},
    {"acAddWebLinkToNewTopic", K(C | Qt::Key_Y), At::Panel, false},  // no page shown
    {"acAddFile", K(C | S | Qt::Key_Q), At::Panel},
    // Hidden as the Windows form had them: the key runs none of the three.
    {"acSendEmail", K(C | S | Qt::Key_E), At::Panel, false},
    {"acToThreads", K(C | S | Qt::Key_E), At::Panel, false},
    {"acShowMetaCard", K(C | S | Qt::Key_E), At::Panel, false},
    // Topic commands.
    {"acInsertAfter", K(Qt::Key_Insert), At::Panel},
    {"acInsertBefore", K(C | Qt::Key_Insert), At::Panel},
    {"acAddTopic", K(C | Qt::Key_Return), At::Panel},
    {"acInsertChild", K(C | Qt::Key_R), At::Panel},
    {"acInsertLeft", K(C | Qt::Key_K), At::Panel},
    {"acToClone", K(C | S | Qt::Key_L), At::Panel},
    {"acToJoin", K(C | Qt::Key_J), At::Panel},
    {"acToSplit", K(C | Qt::Key_D), At::CaptionEditor},
    {"acToSplit", K(C | Qt::Key_D), At::Panel, false},  // only in the caption editor
    {"acMarkToClipCard", K(C | Qt::Key_M), At::Panel},
    {"acDoAsTemplate", K(C | S | Qt::Key_T), At::Panel},
    {"acToPin", K(C | Qt::Key_P), At::Panel},
    {"acCopy", K(C | Qt::Key_C), At::PanelOutOfEditMode},
    {"acCut", K(C | Qt::Key_X), At::PanelOutOfEditMode},
    {"acPaste", K(C | Qt::Key_V), At::PanelOutOfEditMode},
    {"acDelete", K(Qt::Key_Delete), At::PanelOutOfEditMode},
    {"acSelectAll", K(C | Qt::Key_A), At::PanelOutOfEditMode},
    // The text card.
    {"acBold", K(C | Qt::Key_B), At::TextCard},
    {"acItalic", K(C | Qt::Key_I), At::TextCard},
    {"acUnderline", K(C | Qt::Key_U), At::TextCard},
    {"acInsertTime", K(C | S | Qt::Key_D), At::TextCard},
    {"acUndo", K(C | Qt::Key_Z), At::TextCard},
    // The graphic card's popup menu.
    {"AddImage1", K(Qt::Key_Insert), At::GraphicCard},
    {"DeleteImage1", K(Qt::Key_Delete), At::GraphicCard},
    // In the Document View, the root topic current.
    {"All1", K(C | Qt::Key_0), At::DocumentView},
    {"Level1", K(C | Qt::Key_1), At::DocumentView},
    {"Level5", K(C | Qt::Key_5), At::DocumentView},
    {"Level9", K(C | Qt::Key_9), At::DocumentView},
    {"acShowSubItems", K(C | Qt::Key_S), At::DocumentView},
    {"acShowBranch", K(C | S | Qt::Key_S), At::DocumentView},
    {"acShowAllBranches", K(C | A | S | Qt::Key_S), At::DocumentView},
};

class Shortcuts : public PanelsWindow {
protected:
    std::map<QString, int> ran;
    QString last;

    // Every command of the window counts its runs instead of running.
    void CountRuns() {
        for (QAction* a : f->findChildren<QAction*>()) {
            const QString name = a->objectName();
            if (name.isEmpty()) continue;
            if (auto* k = qobject_cast<KivAction*>(a)) {
                k->OnExecute = [this, name](KivAction*) { Ran(name); };
            } else if (!a->shortcuts().isEmpty()) {
                // Items of their own (levels, lines, the graphic card's): counted beside
                // their handlers, which change nothing the next rows need.
                QObject::connect(a, &QAction::triggered, a, [this, name] { Ran(name); });
            }
        }
    }
    void Ran(const QString& name) {
        ++ran[name];
        last = name;
    }
    QWidget* FocusFor(At at) {
        TKivStringGrid* g = f->CurrentGrid();
        switch (at) {
        case At::PanelOutOfEditMode: PanelsManager().SetEditMode(false); return g;
        case At::Panel:
        case At::DocumentView: return g;
        case At::CaptionEditor: PanelsManager().SetEditMode(true); return g->CaptionEditor;
        case At::TextCard: return f->TextCard().txtSimpleText;
        case At::GraphicCard: return f->GraphicCard().sgdGraphicCard;
        }
        return nullptr;
    }
};

TEST_F(Shortcuts, EveryNamedKeyRunsItsCommandWhereItIsPressed) {
    Open("A(a1 a2) B(b1)\n");
    // The graphic card shown with an image, the text card with a word.
    TGraphicCard& card = f->GraphicCard();
    card.acShowGraphicCard->Execute();
    const QString image = QString::fromStdString(Home()) + "red.bmp";
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(image));
    ASSERT_EQ(card.AddImageFiles({image}), 1);
    card.Manager().SetSelectedImage(0);
    f->TextCard().txtSimpleText->setPlainText(QStringLiteral("word"));

    // Every command with a key has its row, with its key.
    std::map<QString, QKeySequence> registered;
    for (QAction* a : f->findChildren<QAction*>())
        if (!a->objectName().isEmpty() && !a->shortcut().isEmpty())
            registered[a->objectName()] = a->shortcut();
    for (const auto& [name, key] : registered) {
        bool found = false;
        for (const Row& r : kRows)
            if (name == QLatin1String(r.command)) {
                found = true;
                EXPECT_EQ(r.key, key) << name.toStdString();
            }
        EXPECT_TRUE(found || name.startsWith(QLatin1String("Level")))
            << name.toStdString() << " " << key.toString().toStdString() << " has no row";
    }

    KivAction* documentView = f->findChild<TLayouts*>()->LayoutActions[7];
    const auto showDocumentView = documentView->OnExecute;
    CountRuns();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    bool inDocumentView = false;
    const bool editing = PanelsManager().EditMode;
    for (const Row& r : kRows) {
        if (r.at == At::DocumentView && !inDocumentView) {
            // The rows that ask for it come last; the layout is the real command's.
            showDocumentView(documentView);
            ASSERT_TRUE(f->CurrentGrid()->TreeMode);
            f->CurrentGrid()->SelectRow(0);
            QCoreApplication::processEvents();
            inDocumentView = true;
        }
        ASSERT_EQ(inDocumentView, r.at == At::DocumentView) << "Document View rows come last";
        SCOPED_TRACE(std::string(r.command) + " " + r.key.toString().toStdString() + " in the " +
                     AtName(r.at));
        QWidget* target = FocusFor(r.at);
        ASSERT_NE(target, nullptr);
        target->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), target);
        KivAction::UpdateAll();
        ran.clear();
        last.clear();
        // Something to undo.
        if (r.command == QLatin1String("acUndo")) QTest::keyClicks(target, QStringLiteral("x"));
        const int images = card.Manager().ImageCount();
        const size_t opens = Dialogs().OpenRequests.size();
        QTest::keySequence(target, r.key);
        QCoreApplication::processEvents();
        // The graphic card's grid takes its keys itself: the effect tells.
        int runs = ran[QString::fromLatin1(r.command)];
        if (r.command == QLatin1String("AddImage1"))
            runs += int(Dialogs().OpenRequests.size() - opens);
        if (r.command == QLatin1String("DeleteImage1"))
            runs += images - card.Manager().ImageCount();
        EXPECT_EQ(runs, r.runs ? 1 : 0);
        int others = 0;
        for (const auto& [name, n] : ran)
            if (name != QLatin1String(r.command)) others += n;
        EXPECT_EQ(others, 0) << "ran " << last.toStdString();
        PanelsManager().SetEditMode(editing);
        if (r.command == QLatin1String("DeleteImage1") && card.Manager().ImageCount() == 0) {
            ASSERT_EQ(card.AddImageFiles({image}), 1);
            card.Manager().SetSelectedImage(0);
        }
    }
}

// What the View menu's "Show Sub-topics" items name, with their keys alone, in the Document
// View with the root topic current: its children shown and hidden, its branch, every branch.
TEST_F(Shortcuts, TheShowSubTopicsKeysWorkInTheDocumentView) {
    Open("A(a1(x) a2) B(b1)\n");
    ASSERT_TRUE(f->findChild<TLayouts*>()->LayoutActions[7]->Execute());
    TKivStringGrid* g = f->CurrentGrid();
    ASSERT_TRUE(g->TreeMode);
    auto rows = [&] {
        QStringList r;
        for (int i = 0; i < g->Nester->RowCount(); ++i)
            r << QString::fromStdString(g->Nester->Caption(i));
        return r;
    };
    auto press = [&](const QKeySequence& key) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keySequence(target, key);
        QCoreApplication::processEvents();
    };
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    g->setFocus(Qt::OtherFocusReason);
    // Every branch open, and on an open tree back to the top level.
    press(K(C | A | S | Qt::Key_S));
    if (rows().size() != 2) press(K(C | A | S | Qt::Key_S));
    ASSERT_EQ(rows(), (QStringList{"A", "B"}));
    g->SelectRow(0);
    press(K(C | Qt::Key_S));
    EXPECT_EQ(rows(), (QStringList{"A", "a1", "a2", "B"}));
    press(K(C | Qt::Key_S));
    EXPECT_EQ(rows(), (QStringList{"A", "B"}));
    press(K(C | S | Qt::Key_S));
    EXPECT_EQ(rows(), (QStringList{"A", "a1", "x", "a2", "B"}));
    press(K(C | A | S | Qt::Key_S));
    EXPECT_EQ(rows(), (QStringList{"A", "a1", "x", "a2", "B", "b1"}));
}

}  // namespace
}  // namespace kiv::wintest
