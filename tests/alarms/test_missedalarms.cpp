#include "alarms/MissedAlarms.h"

#include <QLocale>
#include <QTest>

namespace {

// A minute on a day of January 2026, local time.
QDateTime At(int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2026, 1, day), QTime(hour, minute, second));
}

AlarmTableState OneAlarm(const QString& expire, bool armed, bool ringing)
{
    AlarmTableState alarms;
    alarms.AlarmCount = 1;
    AlarmRecord& a = alarms.Alarm(1);
    a.Message = QStringLiteral("Unit 7 check-in");
    a.Expire = expire;
    a.AlarmSet = armed;
    a.Ringing = ringing;
    return alarms;
}

} // namespace

class TestMissedAlarms : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }

    void missedBetweenStopAndStart_data()
    {
        QTest::addColumn<QDateTime>("stop"); // invalid: no recorded minute
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QString>("expire");
        QTest::addColumn<bool>("armed");
        QTest::addColumn<bool>("ringing");
        QTest::addColumn<QDateTime>("due"); // invalid: not missed

        const QDateTime stop = At(6, 13, 0);
        const QDateTime start = At(6, 15, 0);
        const QDateTime none;
        QTest::newRow("before the stop") << stop << start << "12:30" << true << false << none;
        QTest::newRow("at the stop minute, already examined") << stop << start << "13:00" << true << false << none;
        QTest::newRow("inside the gap") << stop << start << "14:05" << true << false << At(6, 14, 5);
        QTest::newRow("first minute after the stop") << stop << start << "13:01" << true << false << At(6, 13, 1);
        QTest::newRow("at the start minute") << stop << start << "15:00" << true << false << start;
        QTest::newRow("after the start") << stop << start << "15:01" << true << false << none;
        QTest::newRow("seconds of the start ignored") << stop << At(6, 15, 0, 42) << "15:00" << true << false << start;
        QTest::newRow("not armed") << stop << start << "14:05" << false << false << none;
        QTest::newRow("already ringing") << stop << start << "14:05" << true << true << none;
        QTest::newRow("no recorded minute") << none << start << "14:05" << true << false << none;
        QTest::newRow("never rings at 25:00") << stop << start << "25:00" << true << false << none;
        QTest::newRow("record after the start (clock set back)") << start << stop << "14:05" << true << false << none;

        const QDateTime lateStop = At(6, 23, 50);
        const QDateTime earlyStart = At(7, 0, 20);
        QTest::newRow("across midnight, before it")
            << lateStop << earlyStart << "23:55" << true << false << At(6, 23, 55);
        QTest::newRow("across midnight, after it")
            << lateStop << earlyStart << "00:10" << true << false << At(7, 0, 10);
        QTest::newRow("across midnight, at it") << lateStop << earlyStart << "00:00" << true << false << At(7, 0, 0);
        QTest::newRow("across midnight, before the stop") << lateStop << earlyStart << "23:45" << true << false << none;
        QTest::newRow("across midnight, after the start") << lateStop << earlyStart << "00:30" << true << false << none;

        // Over 24 hours every armed alarm rings once, at its latest minute.
        const QDateTime longAgo = At(4, 10, 0);
        QTest::newRow("gap over a day, earlier today") << longAgo << start << "09:00" << true << false << At(6, 9, 0);
        QTest::newRow("gap over a day, yesterday") << longAgo << start << "16:00" << true << false << At(5, 16, 0);
        QTest::newRow("gap over a day, a day back to the minute")
            << longAgo << start << "15:01" << true << false << At(5, 15, 1);
        QTest::newRow("gap over a day, at the start minute") << longAgo << start << "15:00" << true << false << start;
        QTest::newRow("gap of exactly a day") << At(5, 15, 0) << start << "15:00" << true << false << start;
    }
    void missedBetweenStopAndStart()
    {
        QFETCH(QDateTime, stop);
        QFETCH(QDateTime, start);
        QFETCH(QString, expire);
        QFETCH(bool, armed);
        QFETCH(bool, ringing);
        QFETCH(QDateTime, due);
        const std::optional<QDateTime> record = stop.isValid() ? std::optional(stop) : std::nullopt;
        QList<MissedAlarm> expected;
        if (due.isValid())
            expected.append({1, due});
        QCOMPARE(MissedAlarms(OneAlarm(expire, armed, ringing), record, start), expected);
    }

    void missedAlarmsComeInTheOrderTheyWouldHaveRung()
    {
        AlarmTableState alarms;
        alarms.AlarmCount = 4;
        const char* expiries[] = {"14:30", "13:10", "14:30", "12:00"};
        for (int n = 1; n <= 4; ++n) {
            alarms.Alarm(n).Expire = QLatin1String(expiries[n - 1]);
            alarms.Alarm(n).AlarmSet = true;
        }
        // A slot above the count is not an alarm, whatever it holds.
        alarms.Alarm(5).Expire = QStringLiteral("13:30");
        alarms.Alarm(5).AlarmSet = true;
        const QList<MissedAlarm> expected{{2, At(6, 13, 10)}, {1, At(6, 14, 30)}, {3, At(6, 14, 30)}};
        QCOMPARE(MissedAlarms(alarms, At(6, 13, 0), At(6, 15, 0)), expected);
    }

    void aJumpLeavesTheNewMinuteToTheUsualCheck()
    {
        const AlarmTableState alarms = OneAlarm(QStringLiteral("15:00"), true, false);
        const QDateTime previous = At(6, 13, 0);
        const QDateTime shown = At(6, 15, 0);
        QVERIFY(MissedAlarms(alarms, previous, shown.addSecs(-60)).isEmpty());
        QCOMPARE(MissedAlarms(alarms, previous, shown), (QList<MissedAlarm>{{1, shown}}));
    }

    void unseenMinutes_data()
    {
        QTest::addColumn<QDateTime>("previous");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("count");
        QTest::addColumn<QDateTime>("first");
        QTest::addColumn<QDateTime>("last");
        const QDateTime none;
        QTest::newRow("two-hour sleep") << At(6, 13, 5) << At(6, 15, 5) << 119 << At(6, 13, 6) << At(6, 15, 4);
        QTest::newRow("one minute on: nothing missed") << At(6, 13, 5) << At(6, 13, 6) << 0 << none << none;
        QTest::newRow("same minute") << At(6, 13, 5) << At(6, 13, 5, 30) << 0 << none << none;
        QTest::newRow("backward jump") << At(6, 13, 5) << At(6, 12, 0) << 0 << none << none;
        QTest::newRow("no minute shown before") << none << At(6, 13, 5) << 0 << none << none;
        QTest::newRow("seconds ignored") << At(6, 13, 5, 59) << At(6, 13, 7, 0) << 1 << At(6, 13, 6) << At(6, 13, 6);
        QTest::newRow("across midnight") << At(6, 23, 58) << At(7, 0, 2) << 3 << At(6, 23, 59) << At(7, 0, 1);
        QTest::newRow("over a day, the last day only")
            << At(4, 10, 0) << At(6, 13, 0) << 1439 << At(5, 13, 1) << At(6, 12, 59);
    }
    void unseenMinutes()
    {
        QFETCH(QDateTime, previous);
        QFETCH(QDateTime, now);
        QFETCH(int, count);
        QFETCH(QDateTime, first);
        QFETCH(QDateTime, last);
        const QList<QDateTime> minutes = UnseenMinutes(previous, now);
        QCOMPARE(minutes.size(), count);
        if (count == 0)
            return;
        QCOMPARE(minutes.first(), first);
        QCOMPARE(minutes.last(), last);
        for (qsizetype i = 1; i < minutes.size(); ++i)
            QCOMPARE(minutes.at(i - 1).secsTo(minutes.at(i)), 60);
    }

    void texts_data()
    {
        QTest::addColumn<QDateTime>("due");
        QTest::addColumn<int>("cause");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("log");
        QTest::newRow("not running") << At(6, 14, 5) << int(MissedWhile::NotRunning)
                                     << "Expired on 14:05 (missed while Veltrane was not running)"
                                     << ", due at 14:05, missed while Veltrane was not running";
        QTest::newRow("asleep") << At(6, 0, 0) << int(MissedWhile::Asleep)
                                << "Expired on 00:00 (missed while the computer was asleep)"
                                << ", due at 00:00, missed while the computer was asleep";
        QTest::newRow("the day before") << At(5, 23, 55) << int(MissedWhile::NotRunning)
                                        << "Expired on 1/5/2026 23:55 (missed while Veltrane was not running)"
                                        << ", due at 1/5/2026 23:55, missed while Veltrane was not running";
    }
    void texts()
    {
        QFETCH(QDateTime, due);
        QFETCH(int, cause);
        QFETCH(QString, window);
        QFETCH(QString, log);
        const QDateTime now = At(6, 15, 0, 12);
        QCOMPARE(MissedExpiryText(due, now, MissedWhile(cause)), window);
        QCOMPARE(MissedLogText(due, now, MissedWhile(cause)), log);
    }

    void statusText_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0 << "";
        QTest::newRow("one") << 1 << "1 missed";
        QTest::newRow("two") << 2 << "2 missed";
    }
    void statusText()
    {
        QFETCH(int, count);
        QFETCH(QString, text);
        QCOMPARE(MissedStatusText(count), text);
    }
};

QTEST_GUILESS_MAIN(TestMissedAlarms)
#include "test_missedalarms.moc"
