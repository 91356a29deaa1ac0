// The orderly end of the real program: from the close request (SIGTERM, which
// takes the close box's path without a question) to the process's exit, with
// 30 alarms set and today's logbook of 10,000 entries open.
// Usage: bench_exit RUN_FOLDER [RUNS]
#include "BenchLogbook.h"
#include "alarms/AlarmTable.h"
#include "platform/settings/IniSettingsStore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <vector>

namespace {

// Held against the slowest run, not the median. A miss changes only the printed verdict; the exit
// code stays 0.
constexpr double TargetMs = 200;

// Copies only the files directly in the folder, not its subfolders. QFile::copy does not
// overwrite, so the target must not yet hold files of the same names.
bool CopyRunFolder(const QString& from, const QString& to)
{
    for (const QString& name : QDir(from).entryList(QDir::Files)) {
        if (!QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name)))
            return false;
    }
    // A copy takes over the source's permissions, so the right to execute is set here in any case.
    // This also fails the copy when the run folder holds no such program.
    return QFile::setPermissions(QDir(to).filePath(QStringLiteral("veltrane")),
                                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// 30 alarms set for late in the day, logging of every event on.
void WriteSettings(const QString& configHome)
{
    IniSettingsStore store(QDir(configHome).filePath(QStringLiteral("Veltrane 2/Veltrane 2.ini")));
    store.Write(QStringLiteral("General"), QStringLiteral("LogOn"), QStringLiteral("1"));
    store.Write(QStringLiteral("General"), QStringLiteral("LogSafetyOnly"), QStringLiteral("False"));
    AlarmTableState alarms;
    alarms.AlarmCount = MaxAlarms;
    for (int n = 1; n <= MaxAlarms; ++n) {
        AlarmRecord& a = alarms.Alarm(n);
        a.Message = QStringLiteral("Unit %1 check at the north gate").arg(n);
        // Adding 10 keeps the minutes at two digits: alarm 1 expires at 23:11, alarm 30 at 23:40.
        a.Expire = QStringLiteral("23:%1").arg(n + 10);
        a.AlarmSet = true;
        a.Safety = n % 2 == 1;
    }
    SaveAlarms(alarms, store);
    store.Flush();
}

// Reads the whole file anew on each call, so it sees what another process has added since. A file
// that cannot be opened counts as not containing the text.
bool Contains(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.readAll().contains(text);
}

// One start of the program, then the close request; the milliseconds to its exit, or -1.
double OneRun(const QString& runFolder, int index)
{
    // Each run gets a fresh folder, deleted with everything in it on return, so no run sees
    // settings or entries left by the one before.
    QTemporaryDir work;
    const QString program = QDir(work.path()).filePath(QStringLiteral("program"));
    const QString config = QDir(work.path()).filePath(QStringLiteral("config"));
    QDir().mkpath(program);
    if (!CopyRunFolder(runFolder, program)) {
        std::fprintf(stderr, "cannot copy the run folder %s\n", qPrintable(runFolder));
        return -1;
    }
    WriteSettings(config);
    QDir().mkpath(LogsFolder(program));
    // Must come before the program starts: it truncates the file, and the start entry looked for
    // below would be lost.
    WriteDay(program, QDate::currentDate(), 10000);
    const QString log = LogFilePath(program, QDate::currentDate());

    QProcess veltrane;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Points the program at the settings written above, and keeps its settings and state out of
    // the user's own folders.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    environment.insert(QStringLiteral("XDG_STATE_HOME"), QDir(work.path()).filePath(QStringLiteral("state")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    veltrane.setProcessEnvironment(environment);
    veltrane.setWorkingDirectory(program);
    veltrane.setProcessChannelMode(QProcess::ForwardedChannels);
    veltrane.start(QDir(program).filePath(QStringLiteral("veltrane")), {});
    if (!veltrane.waitForStarted())
        return -1;

    // Up once the start entry is in the logbook (after the two seconds of the splash).
    QElapsedTimer waiting;
    waiting.start();
    // The entries written beforehand all carry the code SA, so a match can only come from this
    // start.
    while (!Contains(log, "\"ST\",0,\"Start program\"")) {
        if (waiting.elapsed() > 20000 || veltrane.state() != QProcess::Running) {
            std::fprintf(stderr, "run %d: the program did not come up\n", index);
            veltrane.kill();
            veltrane.waitForFinished();
            return -1;
        }
        QThread::msleep(20);
    }
    QThread::msleep(500); // let the first paints and the settling of start-up pass

    // Started before the signal is sent, so its delivery is part of the measured time.
    QElapsedTimer ending;
    ending.start();
    ::kill(static_cast<pid_t>(veltrane.processId()), SIGTERM);
    if (!veltrane.waitForFinished(10000)) {
        std::fprintf(stderr, "run %d: no exit within 10 s\n", index);
        veltrane.kill();
        veltrane.waitForFinished();
        return -1;
    }
    // Taken before the checks below, so that reading the logbook again is not counted.
    const double ms = ending.nsecsElapsed() / 1e6;
    // A process that the signal simply killed would also be gone quickly. Only a normal exit with
    // code 0 and the exit entry in the logbook counts as a valid run.
    if (veltrane.exitStatus() != QProcess::NormalExit || veltrane.exitCode() != 0 ||
        !Contains(log, "\"EX\",0,\"Exit program\"")) {
        std::fprintf(stderr, "run %d: the end was not orderly (exit code %d)\n", index, veltrane.exitCode());
        return -1;
    }
    return ms;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_exit RUN_FOLDER [RUNS]\n");
        return 2;
    }
    // Seven runs by default. Text that is not a number gives 0 and so becomes one run.
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    std::vector<double> ms;
    for (int i = 1; i <= runs; ++i) {
        const double one = OneRun(QString::fromLocal8Bit(argv[1]), i);
        // One failed run ends the benchmark without figures, so the median never rests on fewer
        // runs than asked for.
        if (one < 0)
            return 1;
        ms.push_back(one);
    }
    std::sort(ms.begin(), ms.end());
    // With 7 runs this is the fourth fastest; with an even number, the slower of the middle two.
    const double median = ms[ms.size() / 2];
    const double worst = ms.back();
    std::printf(
        "Close request to exit, 30 alarms set, logbook of 10,000 entries: median %.1f ms, worst %.1f ms over %d runs\n",
        median, worst, runs);
    std::printf("  target <= %.0f ms: %s\n", TargetMs, worst <= TargetMs ? "ok" : "MISSED");
    return 0;
}
