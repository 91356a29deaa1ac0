#include "properties/PropertiesRules.h"

#include <QTest>

class TestPropertiesRules : public QObject {
    Q_OBJECT
private slots:
    void timeDifferenceShowsTheCorrectionNegated_data()
    {
        QTest::addColumn<QString>("offset");
        QTest::addColumn<QString>("text");
        QTest::newRow("ahead") << "3" << "Time Difference:  -3 minutes";
        QTest::newRow("behind") << "-5" << "Time Difference:  5 minutes";
        QTest::newRow("none") << "0" << "Time Difference:  0 minutes";
        QTest::newRow("largest") << "-2147483648" << "Time Difference:  2147483648 minutes";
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
        QTest::newRow("back past midnight") << "01:30" << 3 << "22:30";
        QTest::newRow("many days") << "10:00" << 200 << "02:00";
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

    void leadingNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("number");
        QTest::newRow("digits") << "42" << 42.0;
        QTest::newRow("digits then letters") << "12abc" << 12.0;
        QTest::newRow("blanks and sign") << "  -3.5" << -3.5;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("letters") << "abc" << 0.0;
    }
    void leadingNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, number);
        QCOMPARE(LeadingNumber(text), number);
    }

    void coordinatesCheck_data()
    {
        QTest::addColumn<QStringList>("fields"); // lat, lat minutes, long, long minutes
        QTest::addColumn<QString>("message");
        const QString latDeg = " - Latitude degrees must be between 20 and 80\r";
        const QString latMin = " - Latitude minutes must be between 0 and 59\r";
        const QString longDeg = " - Longitude degrees must be between 80 and 180\r";
        const QString longMin = " - Longitude minutes must be between 0 and 59\r";
        QTest::newRow("not given") << QStringList{"0", "0", "999", "99"} << "";
        QTest::newRow("empty") << QStringList{"", "", "", ""} << "";
        QTest::newRow("the edges") << QStringList{"20", "59", "180", "0"} << "";
        QTest::newRow("latitude 19") << QStringList{"19", "0", "100", "0"} << latDeg;
        QTest::newRow("latitude 10") << QStringList{"10", "0", "0", "0"} << latDeg + longDeg;
        QTest::newRow("three wrong") << QStringList{"81", "60", "79", "0"} << latDeg + latMin + longDeg;
        QTest::newRow("longitude minutes") << QStringList{"40", "43", "74", "60"} << longDeg + longMin;
        QTest::newRow("minutes only") << QStringList{"0", "30", "100", "0"} << latDeg;
    }
    void coordinatesCheck()
    {
        QFETCH(QStringList, fields);
        QFETCH(QString, message);
        QCOMPARE(CoordinatesMessage(fields[0], fields[1], fields[2], fields[3]), message);
    }
};

QTEST_GUILESS_MAIN(TestPropertiesRules)
#include "test_propertiesrules.moc"
