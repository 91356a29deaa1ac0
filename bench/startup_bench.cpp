// Start-up time of the main window and the punctuality of its beat.
//
//   bench_startup [--runs N] [--tick-seconds S] [--summary FILE]
//
// Runs on whatever Qt platform it is given; run-benchmarks uses offscreen.
// The settings live in a temporary folder, never in the user's own.

#include "platform/clock/SystemClock.h"
#include "platform/settings/IniSettingsStore.h"
#include "program/Platform.h"
#include "program/ProgramState.h"
#include "support/TestEnvironment.h"
#include "ui/main/frmMain.h"
#include "ui/main/frmSplash.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Stats {
    double median = 0;
    double worst = 0;
    std::size_t count = 0;
};

Stats Summarise(std::vector<double> values)
{
    Stats s;
    s.count = values.size();
    if (values.empty())
        return s;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    s.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    s.worst = values.back();
    return s;
}

// One run of the program's start with its own folder (also the current
// directory, holding the default sound file), settings file and state.
class Run {
public:
    // A first start: a settings file that does not exist yet.
    Run() : store_(env_.folder.filePath(QStringLiteral("Veltrane 2.ini"))) {}

    // A later start reading the settings file an earlier one wrote.
    explicit Run(const QString& settingsFile) : store_(settingsFile) {}

    Platform MakePlatform() { return env_.MakePlatform(store_, clock_); }
    ProgramState& State() { return env_.state; }
    void RecordLastRunning(const QDateTime& minute) { env_.lastRunning.recorded = minute; }
    qsizetype MessagesShown() const { return env_.messages.Shown().size(); }

private:
    TestEnvironment env_;
    IniSettingsStore store_;
    SystemClock clock_;
};

void DrainEvents()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Construct + Form_Load, optionally followed by show() and the first paint.
double TimeOneStart(Run& run, bool showAndPaint, qsizetype& messagesShown)
{
    QElapsedTimer timer;
    timer.start();
    auto window = std::make_unique<frmMain>(run.MakePlatform(), run.State());
    window->Form_Load();
    if (showAndPaint) {
        window->show();
        QElapsedTimer guard;
        guard.start();
        while (!(window->windowHandle() && window->windowHandle()->isExposed()) && guard.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        window->repaint();
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    messagesShown += run.MessagesShown();
    window->findChild<QTimer*>(QStringLiteral("tmrMain"))->stop();
    window.reset();
    DrainEvents();
    return ms;
}

// A settings file with 30 armed clock-time alarms, due every 45 minutes
// back from `now`: all inside the last 24 hours.
void WriteMissedAlarms(const QString& settingsFile, const QDateTime& now)
{
    IniSettingsStore store(settingsFile);
    constexpr int Alarms = 30;
    store.Write(QStringLiteral("Alarms"), QStringLiteral("Count"), QString::number(Alarms));
    for (int n = 1; n <= Alarms; ++n) {
        const auto key = [n](const char* field) { return QStringLiteral("%1 %2").arg(QLatin1String(field)).arg(n); };
        store.Write(QStringLiteral("Alarms"), key("Message"), QStringLiteral("Check-in %1").arg(n));
        store.Write(QStringLiteral("Alarms"), key("Expire"),
                    now.addSecs(-45 * 60 * n).toString(QStringLiteral("HH:mm")));
        store.Write(QStringLiteral("Alarms"), key("AlarmSet"), QStringLiteral("True"));
        store.Write(QStringLiteral("Alarms"), key("Safety"), QString::number(n % 2));
        store.Write(QStringLiteral("Alarms"), key("Repeat"), QStringLiteral("1"));
    }
    store.Flush();
}

int RingingCount(const ProgramState& state)
{
    int ringing = 0;
    for (int n = 1; n <= state.alarms.AlarmCount; ++n)
        ringing += state.alarms.Alarm(n).Ringing ? 1 : 0;
    return ringing;
}

// Counts when a timer's event arrives, before the timer's own handling.
class TimerEventClock final : public QObject {
public:
    std::vector<qint64> arrivals;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Timer)
            arrivals.push_back(QDateTime::currentMSecsSinceEpoch());
        return QObject::eventFilter(watched, event);
    }
};

// Counts the paint events each widget receives: what one beat costs on screen.
class PaintCounter final : public QObject {
public:
    std::map<QString, int> paints;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            const QString name = watched->objectName();
            ++paints[name.isEmpty() ? QString::fromLatin1(watched->metaObject()->className()) : name];
        }
        return QObject::eventFilter(watched, event);
    }
};

// Milliseconds after the nearest half-second boundary; negative if before it.
double Lateness(qint64 msecsSinceEpoch)
{
    const int m = static_cast<int>(msecsSinceEpoch % 500);
    return m >= 250 ? m - 500 : m;
}

struct TickResult {
    std::vector<double> afterTick;  // the timeout signal, after frmMain's own Tick()
    std::vector<double> timerEvent; // the timer event arriving at tmrMain
    int early = 0;                  // ticks before their boundary
    int sameHalfSecond = 0;         // two ticks within one half second
    bool timerFound = false;
    std::map<QString, int> paints; // during the window, by widget
    double cpuMsPerMinute = 0;     // this process while ticking
};

double ProcessCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

TickResult MeasureTicks(Run& run, int seconds)
{
    TickResult result;
    frmMain window(run.MakePlatform(), run.State());
    window.Form_Load();
    window.show();

    auto* tmrMain = window.findChild<QTimer*>(QStringLiteral("tmrMain"));
    if (!tmrMain)
        return result;
    result.timerFound = true;

    TimerEventClock eventClock;
    tmrMain->installEventFilter(&eventClock);
    std::vector<qint64> stamps;
    QObject::connect(tmrMain, &QTimer::timeout, &window,
                     [&stamps] { stamps.push_back(QDateTime::currentMSecsSinceEpoch()); });

    // Let the first show settle before counting.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 100)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    stamps.clear();
    eventClock.arrivals.clear();
    PaintCounter paintCounter;
    qApp->installEventFilter(&paintCounter);

    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    QElapsedTimer wall;
    wall.start();
    const double cpuBefore = ProcessCpuMs();
    loop.exec();
    result.cpuMsPerMinute = (ProcessCpuMs() - cpuBefore) * 60000.0 / std::max<qint64>(1, wall.elapsed());
    qApp->removeEventFilter(&paintCounter);
    result.paints = paintCounter.paints;
    tmrMain->removeEventFilter(&eventClock);
    tmrMain->stop();

    qint64 previousSlot = -1;
    for (qint64 t : stamps) {
        const double late = Lateness(t);
        result.afterTick.push_back(late);
        if (late < 0)
            ++result.early;
        const qint64 slot = (t + 250) / 500;
        if (slot == previousSlot)
            ++result.sameHalfSecond;
        previousSlot = slot;
    }
    for (qint64 t : eventClock.arrivals)
        result.timerEvent.push_back(Lateness(t));
    return result;
}

double WorstMagnitude(const std::vector<double>& values)
{
    double worst = 0;
    for (double v : values)
        worst = std::max(worst, std::abs(v));
    return worst;
}

const char* Verdict(bool met) { return met ? "ok" : "MISSED"; }

int IntArgument(const QStringList& args, const QString& name, int fallback)
{
    const qsizetype i = args.indexOf(name);
    if (i < 0 || i + 1 >= args.size())
        return fallback;
    bool ok = false;
    const int value = args.at(i + 1).toInt(&ok);
    return ok && value > 0 ? value : fallback;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Veltrane"));
    app.setQuitOnLastWindowClosed(false);

    const QStringList args = app.arguments();
    const int runs = IntArgument(args, QStringLiteral("--runs"), 50);
    const int tickSeconds = IntArgument(args, QStringLiteral("--tick-seconds"), 20);
    const qsizetype summaryAt = args.indexOf(QStringLiteral("--summary"));
    const QString summaryFile = summaryAt >= 0 && summaryAt + 1 < args.size() ? args.at(summaryAt + 1) : QString();

    QTemporaryDir root;
    if (!root.isValid()) {
        std::fprintf(stderr, "bench_startup: cannot create a temporary folder\n");
        return 2;
    }
    const QString startDirectory = QDir::currentPath();
    std::printf("Qt platform: %s, %d runs, tick window %d s\n", qPrintable(QGuiApplication::platformName()), runs,
                tickSeconds);

    // The program shows its splash window before the main window is built, so
    // the first start here does too: the splash has loaded the fonts by then.
    {
        frmSplash splash;
        splash.Form_Load();
        splash.show();
        QElapsedTimer guard;
        guard.start();
        while (!(splash.windowHandle() && splash.windowHandle()->isExposed()) && guard.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        splash.repaint();
    }
    DrainEvents();

    // (a) First start of all: the process's remaining one-off costs (styles of
    // the other kinds of control) land here.
    qsizetype messagesShown = 0;
    double coldMs = 0;
    {
        Run run;
        coldMs = TimeOneStart(run, false, messagesShown);
    }

    // Fresh state each time: a new folder, a new (absent) settings file, a new ProgramState.
    std::vector<double> loadMs;
    for (int i = 1; i <= runs; ++i) {
        Run run;
        loadMs.push_back(TimeOneStart(run, false, messagesShown));
    }
    const Stats load = Summarise(loadMs);
    const double loadWorst = std::max(load.worst, coldMs);

    // The same, with a settings file a previous run has saved.
    std::vector<double> savedMs;
    {
        const QString settingsFile = QDir(root.path()).filePath(QStringLiteral("Veltrane 2.ini"));
        {
            Run first(settingsFile);
            frmMain window(first.MakePlatform(), first.State());
            window.Form_Load();
            window.close(); // saves the settings
            DrainEvents();
        }
        if (!QFile::exists(settingsFile))
            std::printf("  note: closing the window saved no settings file\n");
        for (int i = 0; i < runs; ++i) {
            Run run(settingsFile);
            savedMs.push_back(TimeOneStart(run, false, messagesShown));
        }
    }
    const Stats saved = Summarise(savedMs);

    // 30 armed alarms whose minutes all went by while the program was not
    // running for a day: each opens its ringing window during the start.
    std::vector<double> missedMs;
    int missedRinging = 0;
    {
        const QString settingsFile = QDir(root.path()).filePath(QStringLiteral("Missed.ini"));
        const QDateTime now = QDateTime::currentDateTime();
        WriteMissedAlarms(settingsFile, now);
        for (int i = 0; i < runs; ++i) {
            Run run(settingsFile);
            run.RecordLastRunning(now.addDays(-1));
            missedMs.push_back(TimeOneStart(run, false, messagesShown));
            missedRinging = RingingCount(run.State());
        }
    }
    const Stats missed = Summarise(missedMs);

    // Up to the first paint of the shown window, for reference.
    std::vector<double> paintMs;
    for (int i = 0; i < runs; ++i) {
        Run run;
        paintMs.push_back(TimeOneStart(run, true, messagesShown));
    }
    const Stats paint = Summarise(paintMs);

    const bool loadMet = loadWorst <= 50.0;
    std::printf("Form_Load + first SetTimes: median %.2f ms, worst %.2f ms over %zu fresh starts "
                "(first start in the process %.2f ms) (target <= 50 ms) %s\n",
                load.median, loadWorst, load.count + 1, coldMs, Verdict(loadMet));
    std::printf("  with a saved settings file: median %.2f ms, worst %.2f ms\n", saved.median, saved.worst);
    std::printf("  with 30 armed alarms missed over a 24-hour gap: median %.2f ms, worst %.2f ms, %d ringing "
                "(target <= 50 ms) %s\n",
                missed.median, missed.worst, missedRinging, Verdict(missed.worst <= 50.0));
    std::printf("  up to show() and first paint: median %.2f ms, worst %.2f ms (no target)\n", paint.median,
                paint.worst);
    if (messagesShown > 0)
        std::printf("  note: %lld message box(es) were shown during the starts\n",
                    static_cast<long long>(messagesShown));

    // (b) The beat against the computer clock's half seconds.
    TickResult ticks;
    {
        Run run;
        ticks = MeasureTicks(run, tickSeconds);
    }
    QDir::setCurrent(startDirectory);
    if (!ticks.timerFound) {
        std::printf("Tick lateness: no QTimer named \"tmrMain\" under frmMain; not measured\n");
        return 1;
    }
    const Stats late = Summarise(ticks.afterTick);
    const double lateWorst = WorstMagnitude(ticks.afterTick);
    const Stats fired = Summarise(ticks.timerEvent);
    const bool lateMet = late.count > 0 && late.median <= 5.0 && lateWorst <= 20.0;
    std::printf("Tick lateness after the half-second boundary: median %.1f ms, worst %.1f ms over %zu ticks "
                "(expected about %d) (target <= 5 ms median, <= 20 ms worst) %s\n",
                late.median, lateWorst, late.count, tickSeconds * 2, Verdict(lateMet));
    std::printf("  timer event arriving (before Tick runs): median %.1f ms, worst %.1f ms\n", fired.median,
                WorstMagnitude(ticks.timerEvent));
    int paintTotal = 0;
    QStringList painted;
    for (const auto& [name, count] : ticks.paints) {
        paintTotal += count;
        painted << QStringLiteral("%1 %2").arg(name).arg(count);
    }
    std::printf("  paint events while ticking: %d (%.2f a tick): %s\n", paintTotal,
                late.count ? double(paintTotal) / late.count : 0.0,
                painted.isEmpty() ? "none" : qPrintable(painted.join(QStringLiteral(", "))));
    const bool offscreen = QGuiApplication::platformName() == QLatin1String("offscreen");
    std::printf("  CPU of this process while ticking: %.1f ms a minute (%s%s)\n", ticks.cpuMsPerMinute,
                qPrintable(QGuiApplication::platformName()), offscreen ? ", nothing drawn to a display" : "");
    if (ticks.early > 0 || ticks.sameHalfSecond > 0)
        std::printf("  note: %d tick(s) before their boundary, %d half second(s) with two ticks\n", ticks.early,
                    ticks.sameHalfSecond);

    if (!summaryFile.isEmpty()) {
        QFile out(summaryFile);
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
            const std::string text = "load_median_ms=" + std::to_string(load.median) + "\n" +
                "load_worst_ms=" + std::to_string(loadWorst) + "\n" +
                "missed_median_ms=" + std::to_string(missed.median) + "\n" +
                "missed_worst_ms=" + std::to_string(missed.worst) + "\n" +
                "tick_median_ms=" + std::to_string(late.median) + "\n" + "tick_worst_ms=" + std::to_string(lateWorst) +
                "\n" + "tick_count=" + std::to_string(late.count) + "\n";
            out.write(text.c_str());
        }
    }
    return 0;
}
