/*
 * Checks three small functions that turn property values into what is shown or used: the
 * sign-reversed time difference, a clock time some hours earlier, and the time server to ask. They
 * take their input as arguments and return text, so the tests need no setup.
 */
#include "properties/PropertiesRules.h"

#include <QTest>

class TestPropertiesRules : public QObject {
    Q_OBJECT
private slots:
    void timeDifferenceShowsTheCorrectionNegated_data()
    {
        QTest::addColumn<QString>("offset");
        QTest::addColumn<QString>("text");
        QTest::newRow("ahead") << "3"
                               << "Time Difference:  -3 minutes";
        QTest::newRow("behind") << "-5"
                                << "Time Difference:  5 minutes";
        QTest::newRow("none") << "0"
                              << "Time Difference:  0 minutes";
        // The negation is one more than a 32-bit int can hold, so it has to be done in a wider
        // type.
        QTest::newRow("largest") << "-2147483648"
                                 << "Time Difference:  2147483648 minutes";
    }
    void timeDifferenceShowsTheCorrectionNegated()
    {
        QFETCH(QString, offset);
        QFETCH(QString, text);
        QCOMPARE(TimeDifferenceText(offset), text);
    }

    void hoursBeforeWrapsAtMidnight_data()
    {
        QTest::addColumn<QString>("time");
        QTest::addColumn<int>("hours");
        QTest::addColumn<QString>("earlier");
        QTest::newRow("same day") << "13:05" << 1 << "12:05";
        QTest::newRow("across midnight") << "01:30" << 24 << "01:30";
        // 01:30 less 3 hours is -01:30, and a day added gives 22:30.
        QTest::newRow("back past midnight") << "01:30" << 3 << "22:30";
        // 200 hours are 8 whole days and 8 hours, so only 8 hours come off 10:00.
        QTest::newRow("many days") << "10:00" << 200 << "02:00";
        // Text that is no time gives an empty result.
        QTest::newRow("not a time") << "zz" << 1 << "";
    }
    void hoursBeforeWrapsAtMidnight()
    {
        QFETCH(QString, time);
        QFETCH(int, hours);
        QFETCH(QString, earlier);
        QCOMPARE(HoursBefore(time, hours), earlier);
    }

    void emptySiteGivesTheFirstServer()
    {
        QCOMPARE(SyncSiteOrDefault(QString()), QStringLiteral("time.nist.gov"));
        QCOMPARE(SyncSiteOrDefault(QStringLiteral("ntp.example.net")), QStringLiteral("ntp.example.net"));
    }
};

QTEST_GUILESS_MAIN(TestPropertiesRules)
#include "test_propertiesrules.moc"
