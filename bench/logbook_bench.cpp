// Logbook figures: a refresh of a day of 10,000 entries, the start-up scan of
// ten years of daily files, the cost of one entry written and synced (and of 30
// at once), and how long the beat waits while a 50 MB day is read.
#include "BenchLogbook.h"
#include "logbook/LogEntry.h"
#include "logbook/LogFiles.h"
#include "logbook/LogbookWriter.h"
#include "program/ProgramState.h"
#include "support/TestEnvironment.h"
#include "ui/logbook/LogbookPanel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

class AllEvents final : public LoggingSwitches {
public:
    bool LogOn() const override { return true; }
    bool LogSafetyOnly() const override { return false; }
};

struct Figures {
    double median = 0, worst = 0;
};

template <typename Work>
Figures Measure(int runs, Work work)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}

const char* Verdict(double value, double target) { return value <= target ? "ok" : "MISSED"; }

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TestEnvironment env;
    const QTemporaryDir& folder = env.folder;
    QDir().mkpath(LogsFolder(folder.path()));

    const QDate day(2026, 12, 18);
    FakeClock& clock = env.clock;
    clock.Set(QDateTime(day.addDays(1), QTime(12, 0)));
    ProgramState& state = env.state;
    state.settings.InetMinOffset = QStringLiteral("0");
    AllEvents switches;
    const Platform platform = env.MakePlatform();
    LogbookWriter writer(folder.path(), clock, state.settings, switches, env.messages);
    LogbookPanel panel(platform, state, writer);

    WriteDay(folder.path(), day, 10000);
    const Figures refresh = Measure(20, [&] { panel.RefreshLogbook(day); });
    std::printf("RefreshLogbook, a day of 10,000 entries: median %.1f ms, worst %.1f ms (target <= 100 ms) %s\n",
                refresh.median, refresh.worst, Verdict(refresh.worst, 100));

    for (int i = 0; i < 3650; ++i)
        QFile(LogFilePath(folder.path(), day.addDays(-i))).open(QIODevice::Append);
    const Figures scan = Measure(20, [&] { panel.MarkAvailableLogs(); });
    std::printf("MarkAvailableLogs over 3,650 daily files: median %.1f ms, worst %.1f ms (target <= 50 ms) %s\n",
                scan.median, scan.worst, Verdict(scan.worst, 50));

    clock.Set(QDateTime(day.addDays(2), QTime(12, 0)));
    writer.OpenTodayLog();
    const auto writeNote = [&] {
        writer.WriteLogEntry(QStringLiteral("NT"), 0, QStringLiteral("Unit 7: "), QStringLiteral("Called in"),
                             QStringLiteral(" (12:00)"));
    };
    // Each entry is written and synced to the disk before the writer returns.
    const Figures write = Measure(1000, writeNote);
    std::printf("WriteLogEntry, written and synced: median %.2f ms, worst %.2f ms an entry, on the disk of %s "
                "(target: median <= 5 ms) %s\n",
                write.median, write.worst, qPrintable(folder.path()), Verdict(write.median, 5));
    // 30 alarms due in the same minute: their entries one after another, on the beat.
    const Figures burst = Measure(20, [&] {
        for (int i = 0; i < 30; ++i)
            writeNote();
    });
    std::printf("30 entries at once: median %.1f ms, worst %.1f ms that the beat waits (target: worst <= 20 ms, the "
                "beat's own lateness) %s\n",
                burst.median, burst.worst, Verdict(burst.worst, 20));

    if (argc > 1 && QByteArrayView(argv[1]) == "--quick")
        return 0;
    WriteDay(folder.path(), day, 600000); // about 50 MB, every entry of the one day
    // The beat must go on while the day is read: the longest gap of a 10 ms timer.
    QElapsedTimer sinceBeat;
    double longestGap = 0;
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, sinceBeat.nsecsElapsed() / 1e6);
        sinceBeat.restart();
    });
    QElapsedTimer untilShown;
    untilShown.start();
    const Figures huge = Measure(1, [&] { panel.RefreshLogbook(day); });
    sinceBeat.start();
    beat.start(10);
    while (panel.ReadingOffTheBeat())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents(); // the day's view itself
    std::printf("RefreshLogbook, a 50 MB day (%lld bytes): back after %.0f ms, shown after %.0f ms, the beat "
                "held at most %.0f ms (target <= 100 ms) %s\n",
                QFileInfo(LogFilePath(folder.path(), day)).size(), huge.worst, untilShown.nsecsElapsed() / 1e6,
                std::max(longestGap, huge.worst), Verdict(std::max(longestGap, huge.worst), 100));
    return 0;
}
