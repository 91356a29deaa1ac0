/*
 * Builds one run of the program for a test and drives it from outside. Settings go into the
 * in-memory store, the main window is loaded over the fakes, and the test then moves the fake
 * clock and ticks the window by hand. The constructor moves the whole process into the temporary
 * folder and the destructor moves it back, so environments that overlap must be destroyed in the
 * reverse order of their creation.
 */
#include "support/TestEnvironment.h"

#include "support/WaveFiles.h"
#include "ui/alarms/frmAlarm.h"
#include "ui/main/frmMain.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTest>
#include <QTimer>

TestEnvironment::TestEnvironment(bool withDefaultSound) : previousDirectory_(QDir::currentPath())
{
    // The sounds beside the executable, as in the run folder.
    if (withDefaultSound) {
        WriteTestFile(folder.filePath(QStringLiteral("DefaultAlarm.Wav")), WaveBytes({}, 2205));
        WriteTestFile(folder.filePath(QStringLiteral("UrgentAlarm.Wav")), WaveBytes({}, 2205));
    }
    QDir::setCurrent(folder.path());
}

// This body runs before the members are destroyed, so the process has left the temporary folder
// when QTemporaryDir comes to remove it.
TestEnvironment::~TestEnvironment() { QDir::setCurrent(previousDirectory_); }

std::unique_ptr<frmMain> StartLoggedAt(TestEnvironment& env, QTime at)
{
    // The settings go in before the window loads, because the program reads them at start-up.
    env.store.Write("General", "LogOn", "1");
    env.store.Write("General", "LogSafetyOnly", "False");
    env.clock.Set(QDateTime(QDate(2004, 2, 4), at));
    auto window = env.LoadMainWindow();
    window->show();
    return window;
}

void TickAt(TestEnvironment& env, frmMain& window, QTime at)
{
    // Time passed to it, as the steady clocks see too; or the clock was set back to it.
    const QDateTime moment(QDate(2004, 2, 4), at);
    // From 10:00:00 to 10:00:01 the clock advances by 1000 ms; the same or an earlier time is set
    // directly, with no time passing.
    if (moment > env.clock.Now())
        env.clock.AdvanceMs(env.clock.Now().msecsTo(moment));
    else
        env.clock.Set(moment);
    window.Tick();
}

QList<frmAlarm*> OpenAlarmWindows(QWidget* main)
{
    QList<frmAlarm*> open;
    // A closed window may still be a child of the main window, so the visible ones alone count.
    for (frmAlarm* window : main->findChildren<frmAlarm*>())
        if (window->isVisible())
            open << window;
    return open;
}

bool ActivateForKeys(QWidget* window)
{
    auto* alarm = qobject_cast<frmAlarm*>(window);
    if (!alarm)
        return false;
    alarm->activateWindow();
    return QTest::qWaitFor([alarm] { return alarm->KeysAnswer(); }, 5000);
}

Platform TestEnvironment::MakePlatform() { return MakePlatform(store, clock); }

Platform TestEnvironment::MakePlatform(SettingsStore& otherStore, const ComputerClock& otherClock)
{
    const QString logbook = logbookFolder.isEmpty() ? folder.path() : logbookFolder;
    // printer and notifications are dereferenced here: pointing them elsewhere later does not
    // change a Platform already made.
    return Platform{otherStore,    otherClock,  messages,      dialogs,  help,           player,        startup,
                    folder.path(), logbook,     scratchFolder, launcher, clockSetter,    dialUp,        timeClient,
                    *printer,      lastRunning, journal,       ringing,  waitingEntries, *notifications};
}

std::unique_ptr<frmMain> TestEnvironment::LoadMainWindow()
{
    auto window = std::make_unique<frmMain>(MakePlatform(), state);
    // The timer is stopped after loading, so that it stays stopped even where loading starts it.
    window->Form_Load();
    // Tests drive the ticks themselves.
    window->findChild<QTimer*>(QStringLiteral("tmrMain"))->stop();
    return window;
}

void ClickPanel(QWidget* window, const QString& key)
{
    QTest::mouseClick(Control(Control(window, QStringLiteral("stsBar")), key), Qt::LeftButton);
}

void Click(QObject* window, const char* name) { Control<QAbstractButton>(window, QLatin1String(name))->click(); }

void PinLocale() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

void Store(TestEnvironment& env, const QList<Stored>& alarms)
{
    env.store.Write("Alarms", "Count", QString::number(alarms.size()));
    for (int i = 0; i < alarms.size(); ++i) {
        const Stored& a = alarms[i];
        // Stored alarms are numbered from 1: the first one's keys are "Message 1", "Expire 1" and
        // so on.
        const auto key = [i](const char* field) {
            return QStringLiteral("%1 %2").arg(QLatin1String(field)).arg(i + 1);
        };
        env.store.Write("Alarms", key("Message"), a.message);
        env.store.Write("Alarms", key("Expire"), a.expire);
        // An expiry of nothing but spaces counts as none, and the alarm is stored as not set.
        env.store.Write("Alarms", key("AlarmSet"), a.expire.trimmed().isEmpty() ? "False" : "True");
        env.store.Write("Alarms", key("Repeat"), QString::number(a.repeat));
        env.store.Write("Alarms", key("Safety"), QString::number(a.safety));
        env.store.Write("Alarms", key("TypeTimer"), a.timer ? "True" : "False");
        env.store.Write("Alarms", key("Interval"), a.interval);
    }
}

QByteArray TodaysLog(const TestEnvironment& env)
{
    // The name follows the fake clock's day, 20040204.log after StartLoggedAt. No such file reads
    // as an empty log.
    QFile file(env.folder.filePath("Logs/" + env.clock.Now().date().toString("yyyyMMdd") + ".log"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteStored(TestEnvironment& env, const QStringList& entries)
{
    for (const QString& entry : entries) {
        // "General/LogOn=1" gives section General, key LogOn and text 1. The text may itself hold
        // further equals signs.
        const QString key = entry.section('=', 0, 0);
        env.store.Write(key.section('/', 0, 0), key.section('/', 1), entry.section('=', 1));
    }
}
