// Alarm latency on the real timer path: an alarm is set for the next minute of
// the computer clock, and the time from that minute's boundary to its ringing
// window being shown is measured, minute after minute.
#include "platform/clock/SystemClock.h"
#include "platform/settings/IniSettingsStore.h"
#include "program/ProgramState.h"
#include "support/TestEnvironment.h"
#include "ui/alarms/frmAlarm.h"
#include "ui/main/frmMain.h"

#include <QApplication>
#include <QDateTime>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QString NextMinute() { return QDateTime::currentDateTime().addSecs(60).toString(QStringLiteral("HH:mm")); }

// Notes the moment each ringing window is shown, then answers it and sets the
// alarm again for the next minute.
class RingWatcher final : public QObject {
public:
    RingWatcher(AlarmTableState& alarms, int minutes) : alarms_(alarms), minutes_(minutes) {}
    std::vector<double> lateness;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<frmAlarm*>(watched);
        if (window && event->type() == QEvent::Show) {
            lateness.push_back(QDateTime::currentMSecsSinceEpoch() % 60000);
            QTimer::singleShot(0, window, [this, window] {
                AlarmRecord& a = alarms_.Alarm(1);
                a.Ringing = false;
                a.Expire = NextMinute();
                window->SetTag(QString());
                window->close();
                if (int(lateness.size()) >= minutes_)
                    QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    AlarmTableState& alarms_;
    int minutes_;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const int minutes = std::max(1, qEnvironmentVariableIntValue("BENCH_ALARM_MINUTES") ?: 3);
    TestEnvironment env;
    IniSettingsStore store(env.folder.filePath(QStringLiteral("settings.ini")));
    SystemClock clock;
    ProgramState& state = env.state;
    frmMain window(env.MakePlatform(store, clock), state);
    window.Form_Load();
    window.show();

    AlarmRecord& alarm = state.alarms.Alarm(1);
    state.alarms.AlarmCount = 1;
    alarm.Message = QStringLiteral("every minute");
    alarm.Repeat = true;
    alarm.AlarmSet = true;
    alarm.Expire = NextMinute();

    // Quitting closes the main window, which asks about the alarm still set.
    env.messages.QueueAnswer(MessageAnswer::Yes);
    RingWatcher watcher(state.alarms, minutes);
    app.installEventFilter(&watcher);
    std::printf("Alarm latency: waiting for %d minute boundaries...\n", minutes);
    std::fflush(stdout);
    app.exec();

    std::vector<double> ms = watcher.lateness;
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    const double worst = ms.back();
    std::printf(
        "Alarm latency, minute boundary to ringing window shown: median %.0f ms, worst %.0f ms over %zu minutes "
        "(target <= 5 ms median, <= 20 ms worst) %s\n",
        median, worst, ms.size(), median <= 5 && worst <= 20 ? "ok" : "MISSED");
    return 0;
}
