#pragma once
// The window a start of the program is set against: the main window's parts (menus, a
// tool bar, three outline lists beside a rich-text editor with the first card's text, a
// status bar), at the size of a first start, in plain Qt widgets. The start benchmarks
// run it as their own program with "--plain-window PATH.kiv".
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolBar>
#include <string>

#include "engine/core/Cards.h"
#include "engine/core/DatastructureFiles.h"
#include "engine/core/NestFunctions.h"
#include "platform/core/RtfReader.h"
#include "platform/qt/KivApplication.h"

namespace kiv::bench {

inline int RunPlainWindow(int argc, char** argv) {
    KivApplication app(argc, argv);
    QMainWindow w;
    for (const char* title :
         {"&File", "&Edit", "&Topic", "&Outline", "&View", "&Bookmarks", "&Tools", "&Help"}) {
        QMenu* m = w.menuBar()->addMenu(QString::fromLatin1(title));
        for (int i = 0; i < 12; ++i) m->addAction(QStringLiteral("Command %1").arg(i + 1));
    }
    QToolBar* tools = w.addToolBar(QStringLiteral("Tools"));
    for (int i = 0; i < 24; ++i)
        tools->addAction(w.style()->standardIcon(
                             QStyle::StandardPixmap(QStyle::SP_FileIcon + i % 20)),
                         QString());
    auto* split = new QSplitter(&w);
    for (int p = 0; p < 3; ++p) {
        auto* t = new QTableWidget(20, 1, split);
        for (int r = 0; r < 20; ++r)
            t->setItem(r, 0, new QTableWidgetItem(QStringLiteral("Topic %1").arg(r + 1)));
    }
    auto* edit = new QTextEdit(split);
    if (argc > 2) {
        std::string card;
        const std::string path = argv[2];
        TDatastructurePair pair = OpenDatastructurePair(path, false);
        TItemArray items;
        ReadNestItems(pair.Outline.get(), ReadRootNest(pair.Outline.get()), items);
        TCards cards;
        cards.SetCardFile(pair.Cards.get());
        if (!items.empty()) cards.ReadCard(kCardText, items[0].CardDir, card);
        edit->setPlainText(QString::fromStdString(RtfToPlainText(card)));
    }
    w.setCentralWidget(split);
    w.statusBar()->showMessage(QStringLiteral("Ready"));
    w.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    w.show();
    return app.exec();
}

}  // namespace kiv::bench
