#include "app/QtPlatformChoice.h"
#include "core/ProgramFolders.h"
#include "core/Version.h"
#include "platform/clock/SystemClock.h"
#include "platform/clock/SystemClockSetter.h"
#include "platform/desktop/WindowSystem.h"
#include "platform/desktop/XdgAutostart.h"
#include "platform/dialogs/QtDialogs.h"
#include "platform/dialogs/QtMessageBoxes.h"
#include "platform/dialogs/TextHelpViewer.h"
#include "platform/files/LastRunningFile.h"
#include "platform/files/RingingFile.h"
#include "platform/files/WaitingEntriesFile.h"
#include "platform/network/NetworkDialUpCheck.h"
#include "platform/notifications/FreedesktopNotifications.h"
#include "platform/print/QtPrinter.h"
#include "platform/settings/IniSettingsStore.h"
#include "platform/settings/LayeredSettingsStore.h"
#include "platform/sound/PulseWavePlayer.h"
#include "platform/system/JournalSocket.h"
#include "platform/system/LinuxSystemEvents.h"
#include "platform/system/LocalSingleInstance.h"
#include "platform/system/TerminationSignals.h"
#include "program/ProgramState.h"
#include "sync/SntpClient.h"
#include "ui/main/frmMain.h"
#include "ui/main/frmSplash.h"
#include "ui/widgets/FocusFrame.h"

#include <QApplication>
#include <QDBusConnection>
#include <QFileInfo>
#include <QLibraryInfo>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// While Qt opens the display: its own lines about a display that does not
// answer give way to one line of ours, and the end is status 1, not an abort.
void DisplayFailureHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg) {
        const QByteArray display = qgetenv("DISPLAY").isEmpty() ? qgetenv("WAYLAND_DISPLAY") : qgetenv("DISPLAY");
        (void)std::fprintf(stderr, "Veltrane: cannot open its windows: the display \"%s\" does not answer\n",
                           display.constData());
        (void)std::fflush(stderr);
        std::_Exit(1);
    }
    if (context.category && qstrncmp(context.category, "qt.qpa", 6) == 0)
        return;
    (void)std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

int main(int argc, char* argv[])
{
    // Before Qt picks a platform: on Wayland the windows could not be placed or raised.
    if (const QByteArray platform = ChosenQtPlatform(QProcessEnvironment::systemEnvironment()); !platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
    // The clock repaints a few small areas each second; over shared memory each
    // of those costs an extra wake-up for the completion event, which is most
    // of what the program does when idle. Plain requests are cheaper here.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    const QString noDisplay =
        NoDisplayReason(QProcessEnvironment::systemEnvironment(),
                        QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
    if (!noDisplay.isEmpty()) {
        (void)std::fprintf(stderr, "%s\n", qPrintable(noDisplay));
        return 1;
    }
    const QtMessageHandler usualHandler = qInstallMessageHandler(DisplayFailureHandler);
    QApplication app(argc, argv);
    qInstallMessageHandler(usualHandler);
    app.setApplicationName(QStringLiteral("Veltrane"));
    app.setApplicationVersion(QStringLiteral(VELTRANE_VERSION_TEXT));
    // The name of the installed desktop entry, so the desktop ties the windows to it.
    QGuiApplication::setDesktopFileName(QStringLiteral("veltrane"));
    app.setQuitOnLastWindowClosed(false); // the main window's unloading ends the program
    FocusFrame focusFrame;

    const QString programFolder = QCoreApplication::applicationDirPath();
#ifdef VELTRANE_LAUNCHER
    const QString launcher = LauncherOf(QCoreApplication::applicationFilePath(),
                                        QStringLiteral(VELTRANE_INSTALLED_PROGRAM), QStringLiteral(VELTRANE_LAUNCHER));
    const bool systemInstall =
        IsSystemInstall(QCoreApplication::applicationFilePath(), QStringLiteral(VELTRANE_INSTALLED_PROGRAM));
#else
    const QString launcher; // an install without a launcher: the entry starts the executable
    const bool systemInstall = false;
#endif
    const ProgramFolders folders = FoldersFor(programFolder, !systemInstall && QFileInfo(programFolder).isWritable(),
                                              QProcessEnvironment::systemEnvironment());

    // One copy per settings file: a second start brings the running window
    // forward and ends before it has shown or logged anything.
    SystemClock clock;
    QtMessageBoxes messages(clock);
    LocalSingleInstance instance(IniSettingsStore::UserFilePath());
    const InstanceClaim claim = instance.Claim();
    if (!claim.unguarded.isEmpty())
        qWarning("Veltrane: runs without the check for a second copy: %s", qPrintable(claim.unguarded));
    if (claim.outcome == InstanceClaim::Outcome::Raised)
        return 0;
    if (claim.outcome == InstanceClaim::Outcome::NotResponding) {
        const QString text = NotRespondingMessage(claim.firstPid);
        (void)std::fprintf(stderr, "Veltrane: %s\n",
                           qPrintable(QString(text).replace(QLatin1Char('\r'), QLatin1Char(' '))));
        messages.Ask({QStringLiteral("Veltrane"), text, MessageButtons::Ok, MessageIcon::Critical, MessageAnswer::Ok},
                     [](MessageAnswer) { QCoreApplication::exit(1); });
        return app.exec();
    }
    QObject::connect(&instance, &SingleInstance::activationRequested, &app, [] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() != QLatin1String("frmMain"))
                continue;
            window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
            window->show();
            window->raise();
            window->activateWindow();
        }
    });

    IniSettingsStore userStore(IniSettingsStore::UserFilePath(), IniSettingsStore::UserRescuePaths());
    LayeredSettingsStore store(userStore, LayeredSettingsStore::SystemFilePath());
    QtDialogs dialogs;
    TextHelpViewer help;
    PulseWavePlayer player;
    SystemClockSetter clockSetter;
    NetworkDialUpCheck dialUp;
    SntpClient timeClient;
    QtPrinter printer(dialogs);
    XdgAutostart startup(XdgAutostart::UserFolder());
    LastRunningFile lastRunning(LastRunningFile::UserFilePath());
    JournalSocket journal;
    RingingFile ringing(RingingFile::UserFilePath());
    WaitingEntriesFile waitingEntries = WaitingEntriesFile::ForSettingsFile(IniSettingsStore::UserFilePath());
    FreedesktopNotifications notifications(QDBusConnection::sessionBus());
    ProgramState state;
    const Platform platform{store,       clock,       messages,      dialogs,         help,
                            player,      startup,     programFolder, folders.logbook, folders.scratch,
                            launcher,    clockSetter, dialUp,        timeClient,      printer,
                            lastRunning, journal,     ringing,       waitingEntries,  notifications};

    LinuxSystemEvents systemEvents(QDBusConnection::systemBus());
    std::unique_ptr<frmMain> mainWindow;
    frmSplash splash;
    // Start-up's notices are not to open behind the splash.
    QObject::connect(&messages, &QtMessageBoxes::Opening, &splash, &frmSplash::GiveWay);
    // Ends every event loop, a box's too: no window may hold up the end.
    const auto endProgram = [] { QCoreApplication::exit(0); };
    QObject::connect(&splash, &frmSplash::Ended, &app, [&] {
        mainWindow = std::make_unique<frmMain>(platform, state);
        QObject::connect(mainWindow.get(), &frmMain::Unloaded, &app, endProgram);
        // The session may end while a start-up notice is open.
        mainWindow->AttachSysInfo(systemEvents);
        mainWindow->Form_Load();
        mainWindow->show();
        if (!WindowsCanStayOnTop()) {
            mainWindow->StayOnTopUnavailable();
            messages.Notice(StayOnTopLostNotice());
        }
    });

    TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &TerminationSignals::Requested, &app, [&] {
        if (mainWindow)
            mainWindow->EndSession();
        else
            endProgram();
    });

    splash.Form_Load();
    splash.show();
    return app.exec();
}
