// The beat of the real main window while something long or waiting runs: for
// each situation, the longest gap between two changes of the seconds box, and
// by how much it is over the second between them.
//
//   bench_beat_stall [--print-seconds S]
//
// The real message boxes, printer (to a PDF file), sound player and time client;
// the settings, the logbook and the files in a temporary folder. The computer
// clock is read shifted, so that a quarter hour comes a few seconds after start.
#include "BenchLogbook.h"
#include "logbook/LogFiles.h"
#include "platform/clock/SystemClock.h"
#include "platform/dialogs/QtMessageBoxes.h"
#include "platform/print/QtPrinter.h"
#include "platform/settings/IniSettingsStore.h"
#include "platform/sound/PulseWavePlayer.h"
#include "program/ProgramState.h"
#include "support/TestEnvironment.h"
#include "support/WaveFiles.h"
#include "sync/SntpClient.h"
#include "ui/alarms/RingingWindows.h"
#include "ui/logbook/LogbookPanel.h"
#include "ui/main/frmMain.h"
#include "ui/sync/SyncController.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>
#include <QtEndian>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// The computer clock, read as if it were `offsetMs` later.
class ShiftedClock final : public ComputerClock {
public:
    // A quarter hour comes `seconds` from now.
    void QuarterHourIn(int seconds)
    {
        const qint64 now = real_.MSecsSinceEpoch();
        const qint64 quarter = 15 * 60 * 1000;
        offsetMs_ = (now / quarter + 1) * quarter - seconds * 1000LL - now;
    }
    QDateTime Now() const override { return real_.Now().addMSecs(offsetMs_); }
    qint64 MSecsSinceEpoch() const override { return real_.MSecsSinceEpoch() + offsetMs_; }
    qint64 SteadyMs() const override { return real_.SteadyMs(); }
    qint64 SinceBootMs() const override { return real_.SinceBootMs(); }
    QString ZoneName() const override { return real_.ZoneName(); }

private:
    SystemClock real_;
    qint64 offsetMs_ = 0;
};

// When the seconds box changed, on a steady clock.
class BeatProbe final : public QObject {
public:
    explicit BeatProbe(QLineEdit* seconds)
    {
        clock_.start();
        connect(seconds, &QLineEdit::textChanged, this, [this] { beats_.push_back(clock_.elapsed()); });
    }
    qint64 Now() const { return clock_.elapsed(); }
    // The longest gap between two beats from `from` to `to`, both ends counting as beats.
    qint64 LongestGap(qint64 from, qint64 to) const
    {
        qint64 longest = 0;
        qint64 last = from;
        for (const qint64 beat : beats_) {
            if (beat <= from || beat > to)
                continue;
            longest = std::max(longest, beat - last);
            last = beat;
        }
        return std::max(longest, to - last);
    }

private:
    QElapsedTimer clock_;
    std::vector<qint64> beats_;
};

void RunFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until `done`, or for `limitMs`; true when done.
bool RunUntil(const std::function<bool()>& done, int limitMs)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < limitMs)
        RunFor(20);
    return done();
}

long StatusKb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLong();
    return 0;
}

void ResetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

QWidget* TopLevel(const QString& name)
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->objectName() == name)
            return window;
    return nullptr;
}

// A person who answers what the program shows: a box after it has been open
// `readMs`, the printer selection with OK.
class Operator final : public QObject {
public:
    int readMs = 3000;
    int boxesAnswered = 0;
    QStringList answered; // the first line of each

    Operator()
    {
        auto* look = new QTimer(this);
        connect(look, &QTimer::timeout, this, &Operator::Look);
        look->start(100);
        seen_.start();
    }

private:
    void Look()
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->isVisible())
                continue;
            if (window->objectName() == QLatin1String("frmPrinterSetup")) {
                window->findChild<QAbstractButton*>(QStringLiteral("cmdOK"))->click();
                continue;
            }
            auto* box = qobject_cast<QMessageBox*>(window);
            QAbstractButton* ok = box ? box->defaultButton() : nullptr;
            if (window->objectName() == QLatin1String("frmNotices"))
                ok = window->findChild<QAbstractButton*>(QStringLiteral("cmdOK"));
            if (!ok)
                continue;
            if (!openSince_.contains(window))
                openSince_.insert(window, seen_.elapsed());
            if (seen_.elapsed() - openSince_.value(window) >= readMs) {
                openSince_.remove(window);
                ++boxesAnswered;
                answered << (box ? box->text() : window->windowTitle()).section(QLatin1Char('\n'), 0, 0);
                ok->click();
            }
        }
    }

    QElapsedTimer seen_;
    QHash<QWidget*, qint64> openSince_;
};

struct Result {
    QString situation;
    qint64 longestGap = 0;
    QString note;
};

// A wave file whose sound comes after `junkBytes` of empty chunks.
void WriteJunkWave(const QString& path, qint64 junkBytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    const QByteArray sound = WaveBytes({}, 22050); // a second: RIFF, fmt, data
    const auto le32 = [](quint32 v) {
        QByteArray b(4, 0);
        qToLittleEndian(v, b.data());
        return b;
    };
    const qint64 total = 4 + junkBytes + (sound.size() - 12);
    file.write("RIFF" + le32(quint32(total)) + "WAVE");
    const QByteArray chunk = QByteArray("JUNK") + le32(0);
    QByteArray block;
    for (int i = 0; i < 65536; ++i)
        block += chunk;
    for (qint64 written = 0; written < junkBytes; written += block.size())
        file.write(block.left(int(std::min<qint64>(block.size(), junkBytes - written))));
    file.write(sound.mid(12));
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    PinLocale();
    int printSeconds = 30;
    for (int i = 1; i + 1 < argc; ++i)
        if (QByteArrayView(argv[i]) == "--print-seconds")
            printSeconds = std::max(1, QByteArray(argv[i + 1]).toInt());

    TestEnvironment env;
    ShiftedClock clock;
    clock.QuarterHourIn(60); // the days' dates
    const QString settingsFile = env.folder.filePath(QStringLiteral("Veltrane 2.ini"));
    IniSettingsStore store(settingsFile);
    QtMessageBoxes messages(clock);
    PulseWavePlayer player;
    QtPrinter printer(env.dialogs);
    SntpClient timeClient;
    const Platform platform{
        store,           clock,           messages,          env.dialogs,        env.help,
        player,          env.startup,     env.folder.path(), env.folder.path(),  QString(),
        QString(),       env.clockSetter, env.dialUp,        timeClient,         printer,
        env.lastRunning, env.journal,     env.ringing,       env.waitingEntries, *env.notifications};
    store.Write(QStringLiteral("General"), QStringLiteral("LogOn"), QStringLiteral("1"));
    store.Write(QStringLiteral("General"), QStringLiteral("LogSafetyOnly"), QStringLiteral("False"));
    store.Flush();

    std::printf("Writing the days and the sound file...\n");
    std::fflush(stdout);
    const QDate today = clock.Now().date();
    QDir().mkpath(LogsFolder(env.folder.path()));
    const QDate printedDay = today.addDays(-2), openedDay = today.addDays(-3);
    WriteDay(env.folder.path(), printedDay, 3'300'000);
    WriteDay(env.folder.path(), openedDay, 2'200'000);
    const QString junkWave = env.folder.filePath(QStringLiteral("junk.wav"));
    WriteJunkWave(junkWave, 248'000'000 - 100'000);

    clock.QuarterHourIn(5);
    frmMain window(platform, env.state);
    window.Form_Load();
    window.show();
    BeatProbe probe(Control<QLineEdit>(&window, QStringLiteral("txtSeconds")));
    Operator person;
    std::vector<Result> results;

    // 1. The quarter hour's save fails (a folder where the settings file goes): its notice
    //    is open across the minute until it has been read for 3 s.
    {
        env.state.alarms.AlarmCount = 1; // a table that differs from the file: it is written
        env.state.alarms.Alarm(1).Message = QStringLiteral("saved at the quarter hour");
        QFile::remove(settingsFile);
        QDir().mkpath(settingsFile);
        const qint64 from = probe.Now();
        RunUntil([&] { return person.boxesAnswered > 0; }, 20000);
        RunFor(1000);
        results.push_back({QStringLiteral("a notice open across a minute"), probe.LongestGap(from, probe.Now()),
                           QStringLiteral("read for 3 s: ") + person.answered.join(QStringLiteral(" / "))});
        QDir(settingsFile).removeRecursively();
    }

    // 2. The logbook of a 300 MB day printed to a PDF file.
    {
        ClickPanel(&window, QStringLiteral("Log"));
        env.state.panels.LogBookDate = printedDay;
        auto* panel = Control<LogbookPanel>(&window, QStringLiteral("picLog"));
        panel->RefreshShownDay();
        RunUntil([&] { return !panel->ReadingOffTheBeat(); }, 60000);
        printer.SetCurrentPrinter(QtPrinter::FileEntryName());
        const QString pdf = env.folder.filePath(QStringLiteral("day.pdf"));
        env.dialogs.answers = {pdf};
        const long before = StatusKb("VmRSS:");
        ResetPeakMemory();
        const qint64 from = probe.Now();
        QTimer::singleShot(0, [&] { Click(&window, "cmdPrint"); });
        RunFor(200);
        // Printing goes on beside the beat, or holds it until it is done.
        RunUntil([] { return !TopLevel(QStringLiteral("frmPrinting")); }, printSeconds * 1000);
        QString note;
        if (QWidget* progress = TopLevel(QStringLiteral("frmPrinting"))) {
            note = QStringLiteral("cancelled after %1 s at %2 (%3 %), ")
                       .arg(printSeconds)
                       .arg(Control<QLabel>(progress, QStringLiteral("lblPage"))->text())
                       .arg(Control<QProgressBar>(progress, QStringLiteral("prgPrint"))->value() / 10.0);
            Click(progress, "cmdCancel");
            RunUntil([] { return !TopLevel(QStringLiteral("frmPrinting")); }, 10000);
        }
        const qint64 to = probe.Now();
        note += QStringLiteral("%1 s, PDF %2 MB, memory %3 MB before, at most %4 MB while printing")
                    .arg((to - from) / 1000.0, 0, 'f', 1)
                    .arg(QFileInfo(pdf).size() / 1e6, 0, 'f', 1)
                    .arg(before / 1024.0, 0, 'f', 0)
                    .arg(StatusKb("VmHWM:") / 1024.0, 0, 'f', 0);
        results.push_back({QStringLiteral("printing a 300 MB day to PDF"), probe.LongestGap(from, to), note});
    }

    // 3. A 200 MB day opened in the logbook panel.
    {
        auto* panel = Control<LogbookPanel>(&window, QStringLiteral("picLog"));
        const qint64 from = probe.Now();
        env.state.panels.LogBookDate = openedDay;
        QTimer::singleShot(0, [&] { panel->RefreshShownDay(); });
        RunFor(100);
        RunUntil([&] { return !panel->ReadingOffTheBeat(); }, 60000);
        RunFor(1000);
        const qint64 to = probe.Now();
        results.push_back({QStringLiteral("opening a 200 MB day"), probe.LongestGap(from, to),
                           QStringLiteral("%1 s").arg((to - from) / 1000.0, 0, 'f', 1)});
        ClickPanel(&window, QStringLiteral("Log"));
    }

    // 4. A 248 MB wave file of empty chunks chosen as the default sound, and an alarm ringing with it.
    {
        const qint64 from = probe.Now();
        ClickPanel(&window, QStringLiteral("Props"));
        QWidget* props = TopLevel(QStringLiteral("frmClockProps"));
        env.dialogs.answers = {junkWave};
        QTimer::singleShot(0, [&] { Click(props, "cmdBrowse"); });
        RunFor(3000);
        Click(props, "cmdOK");
        AlarmRecord& alarm = env.state.alarms.Alarm(1);
        env.state.alarms.AlarmCount = 1;
        alarm.Message = QStringLiteral("junk sound");
        alarm.AlarmSet = true;
        alarm.Expire = clock.Now().toString(QStringLiteral("HH:mm"));
        QTimer::singleShot(0, [&] { window.Ringing().RingDue({1}); });
        RunFor(6000);
        const qint64 to = probe.Now();
        results.push_back(
            {QStringLiteral("a 248 MB junk-chunk wave chosen and ringing"), probe.LongestGap(from, to),
             QStringLiteral("chosen: %1")
                 .arg(env.state.settings.Sound == junkWave ? QStringLiteral("yes") : QStringLiteral("no"))});
        for (QWidget* ringing : QApplication::topLevelWidgets())
            if (ringing->isVisible() && ringing->objectName() == QLatin1String("frmAlarm"))
                Click(ringing, "cmdStop");
        RunFor(500);
    }

    // 5. The properties dialog opened and closed.
    {
        const qint64 from = probe.Now();
        QTimer::singleShot(0, [&] { ClickPanel(&window, QStringLiteral("Props")); });
        RunFor(1500);
        if (QWidget* props = TopLevel(QStringLiteral("frmClockProps")))
            QTimer::singleShot(0, [props] { Click(props, "cmdOK"); });
        RunFor(1500);
        results.push_back({QStringLiteral("the properties dialog opened and closed"),
                           probe.LongestGap(from, probe.Now()), QString()});
    }

    // 6. A synchronisation attempt to a server that never answers.
    {
        QUdpSocket silent;
        silent.bind(QHostAddress::LocalHost, 0);
        env.state.settings.SyncSite = QStringLiteral("127.0.0.1:%1").arg(silent.localPort());
        const qint64 from = probe.Now();
        QTimer::singleShot(0, [&] { window.Sync().StartSync(false); });
        RunFor(3000);
        if (QWidget* sync = TopLevel(QStringLiteral("frmAutoSync")))
            Click(sync, "cmdCancel");
        RunFor(500);
        results.push_back(
            {QStringLiteral("a sync attempt to a silent server"), probe.LongestGap(from, probe.Now()), QString()});
    }

    std::printf("\nLongest gap between two beats of the seconds (target: at most 50 ms over 1 s)\n");
    for (const Result& r : results) {
        const qint64 over = std::max<qint64>(0, r.longestGap - 1000);
        std::printf("  %-44s %7lld ms  (%lld ms over 1 s) %s%s%s\n", qPrintable(r.situation), r.longestGap, over,
                    over <= 50 ? "ok" : "MISSED", r.note.isEmpty() ? "" : "  ", qPrintable(r.note));
    }
    window.EndSession();
    return 0;
}
