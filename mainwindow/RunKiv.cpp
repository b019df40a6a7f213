#include "mainwindow/RunKiv.h"

#include <algorithm>
#include <string>
#include <vector>

#include "components/FormatGlyphs.h"
#include "dragdrop/QtDragDrop.h"
#include "engine/panels/KivPanelsManager.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/ProgramWindows.h"
#include "mainwindow/startup/Startup.h"
#include "platform/qt/DesktopWarmup.h"
#include "platform/qt/ExceptionGuard.h"
#include "platform/qt/KivApplication.h"
#include "platform/qt/Program.h"
#include "platform/qt/ProgramIcon.h"
#include "platform/qt/SingleInstance.h"

namespace kiv {

int RunKiv(int argc, char** argv) {
    // A later start hands its file over and ends before anything is made or written; one
    // that could not says so, since whoever double-clicked the file sees no terminal.
    std::string notHanded;
    if (!CheckSingleInstance(argc, argv, &notHanded)) {
        if (!notHanded.empty()) {
            ChooseQtPlatform();
            KivApplication app(argc, argv);
            KivApplication::setApplicationName(QStringLiteral("KIV"));
            KivApplication::setWindowIcon(ProgramIcon());
            TellNotHandedOver(notHanded);
            // A launcher or script that started us must see the file was not opened.
            return 1;
        }
        return 0;
    }
    // Before the first write of the start: from here on a termination signal closes the
    // program once its window can, and never cuts a write short (a settings file half
    // replaced, a datastructure left split).
    CatchTerminationSignals();
    ChooseQtPlatform();
    InitProgramFolders();
    // Beside the application object, the drags, the clipboard and the panels' bitmaps and
    // font, none of which asks for an icon of the theme or an image plugin.
    DesktopWarmup warmup;
    KivApplication app(argc, argv);
    KivApplication::setApplicationName(QStringLiteral("KIV"));
    KivApplication::setQuitOnLastWindowClosed(false);
    warmup.ApplicationMade();
    // The helpers end before the application object goes, however the start ends.
    const struct JoinWarmup {
        DesktopWarmup& warmup;
        ~JoinWarmup() { warmup.Join(); }
    } joinWarmup{warmup};
    const FormatGlyphsDrawing glyphs;
    // Drags and the clipboard of the desktop, for every drop target and source.
    UseQtDragDrop();
    CreatePanelsManager();
    warmup.Join();

    int rc = 0;
    {
        HandOverReceiver receiver;
        TProgramWindows windows;
        // A termination signal while the start-up still asks something (an error box) ends
        // the start: the box goes, and the program closes as it would from the window. One
        // that came before the window was made ends the start before it opens anything.
        TForm1* ready = nullptr;
        bool terminated = false;
        CloseOnTerminationSignals([&ready, &terminated] {
            if (ready) ready->CloseUnattended();
            else terminated = true;
        });
        if (!TerminationRequested()) {
            // The application object took its own options out of argv; a file name keeps its
            // bytes, which need not be UTF-8.
            windows.Create(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
            TForm1& form = *windows.Form;
            receiver.SetWindow(&form.Startup());
            ready = &form;
            if (!terminated && !TerminationRequested()) {
                windows.Show();
                rc = KivApplication::exec();
            }
        }
        receiver.StopListening();
        // The signals are caught until the close has written everything; one that comes
        // meanwhile has nothing more to close.
        ready = nullptr;
        windows.Destroy();
        RestoreTerminationSignals();
    }
    FreePanelsManager();
    return rc;
}

}  // namespace kiv
