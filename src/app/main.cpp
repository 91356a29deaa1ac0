#include "ui/ProgramState.h"
#include "platform/IniSettingsStore.h"
#include "platform/LinuxSystemEvents.h"
#include "platform/QtDialogs.h"
#include "platform/QtMessageBoxes.h"
#include "platform/QtWavePlayer.h"
#include "platform/SystemClock.h"
#include "platform/TerminationSignals.h"
#include "platform/TextHelpViewer.h"
#include "platform/XdgAutostart.h"
#include "ui/frmMain.h"
#include "ui/frmSplash.h"

#include <QApplication>
#include <QDBusConnection>

#include <memory>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Veltrane"));
    app.setQuitOnLastWindowClosed(false); // the main window's unloading ends the program

    SystemClock clock;
    IniSettingsStore store(IniSettingsStore::UserFilePath());
    QtMessageBoxes messages;
    QtDialogs dialogs;
    TextHelpViewer help;
    QtWavePlayer player;
    XdgAutostart startup(XdgAutostart::UserFolder());
    ProgramState state;
    const Platform platform{store, clock, messages, dialogs, help, player, startup, QCoreApplication::applicationDirPath()};

    LinuxSystemEvents systemEvents(QDBusConnection::systemBus());
    std::unique_ptr<frmMain> mainWindow;
    frmSplash splash([&] {
        mainWindow = std::make_unique<frmMain>(platform, state);
        QObject::connect(mainWindow.get(), &frmMain::Unloaded, &app, &QCoreApplication::quit);
        mainWindow->Form_Load();
        mainWindow->AttachSysInfo(systemEvents);
        mainWindow->show();
    });

    TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &TerminationSignals::Requested, &app, [&] {
        if (mainWindow)
            mainWindow->EndSession();
        else
            app.quit();
    });

    splash.Form_Load();
    splash.show();
    return app.exec();
}
