// The cost of the missed-alarm guard: the once-a-minute write of the last
// running minute, and the start-up and wake-up computations with 30 armed
// alarms over a 24-hour gap, beside the usual minute check.
// Usage: bench_lastrunning [FOLDER]   (the record is written there; default a temporary folder)
#include "alarms/AlarmRules.h"
#include "alarms/MissedAlarms.h"
#include "platform/files/LastRunningFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Writes = 1000;

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir scratch(argc > 1 ? QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("bench-XXXXXX"))
                                   : QDir::tempPath() + QStringLiteral("/bench-XXXXXX"));
    LastRunningFile record(QDir(scratch.path()).filePath(QStringLiteral("Veltrane 2/LastRunning")));

    const QDateTime start(QDate(2026, 1, 6), QTime(13, 5));
    std::vector<double> each;
    each.reserve(Writes);
    QElapsedTimer all;
    QElapsedTimer one;
    all.start();
    for (int i = 0; i < Writes; ++i) {
        one.start();
        if (!record.Write(start.addSecs(60 * i))) {
            std::fprintf(stderr, "cannot write the record in %s\n", qPrintable(scratch.path()));
            return 1;
        }
        each.push_back(one.nsecsElapsed() / 1000.0);
    }
    const double totalMs = all.nsecsElapsed() / 1e6;
    std::printf("LastRunningFile::Write: %d writes in %.2f ms, %.1f us each (median %.1f us, worst %.1f us) in %s\n",
                Writes, totalMs, totalMs * 1000 / Writes, Median(each), *std::max_element(each.begin(), each.end()),
                qPrintable(scratch.path()));

    AlarmTableState alarms;
    alarms.AlarmCount = MaxAlarms;
    for (int n = 1; n <= MaxAlarms; ++n) {
        alarms.Alarm(n).Expire =
            QStringLiteral("%1:%2").arg(n % 24, 2, 10, QLatin1Char('0')).arg(n, 2, 10, QLatin1Char('0'));
        alarms.Alarm(n).AlarmSet = true;
    }
    const QDateTime now = start.addDays(1);
    constexpr int Calls = 1000;
    qsizetype found = 0;
    all.start();
    for (int i = 0; i < Calls; ++i)
        found += MissedAlarms(alarms, start, now).size();
    std::printf("MissedAlarms, 30 armed over a 24-hour gap: %.1f us a call (%lld found a call)\n",
                all.nsecsElapsed() / 1000.0 / Calls, static_cast<long long>(found / Calls));

    constexpr int Jumps = 20;
    qsizetype minutes = 0;
    all.start();
    for (int i = 0; i < Jumps; ++i)
        minutes += ShownMinutes(start, now).size();
    std::printf("ShownMinutes, a 24-hour jump: %.2f ms a call (%lld minutes)\n", all.nsecsElapsed() / 1e6 / Jumps,
                static_cast<long long>(minutes / Jumps));

    // For comparison: the usual minute check over the same table, which a
    // catch-up minute by minute would repeat for each unseen minute.
    int due = 0;
    all.start();
    for (int i = 0; i < Calls; ++i) {
        for (int n = 1; n <= MaxAlarms; ++n)
            due += ExpiresAt(alarms.Alarm(n), 13, n) ? 1 : 0;
    }
    const double minuteUs = all.nsecsElapsed() / 1000.0 / Calls;
    std::printf("ExpiresAt over 30 alarms: %.1f us a minute, %.0f ms for the 1439 minutes of a 24-hour jump (%d due)\n",
                minuteUs, minuteUs * 1439 / 1000, due / Calls);
    return 0;
}
