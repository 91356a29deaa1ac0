/*
 * Drives the flight-time calculator panel inside a real main window and checks what its fields
 * show. A fixture stores the settings, fixes the clock, loads and activates the window and opens
 * the panel; the tests then pick what to solve for, set times and read back the solved and
 * converted fields. Settings and clock must be in place before the window loads, since the
 * start-up values depend on them. The table-driven tests build a new window per row, so no row
 * sees the state left by another. The last test skips the fixture, because it needs coordinates
 * stored before loading.
 */
#include "sun/SunTimes.h"
#include "support/TestEnvironment.h"
#include "ui/calculator/CalcPanel.h"
#include "ui/main/frmMain.h"
#include "ui/properties/frmClockProps.h"
#include "ui/widgets/Painting.h"
#include "ui/widgets/TimeField.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

namespace {

// These are colours as plain integers with red in the lowest byte: 255 + 255 * 256 = 65535 is full
// red and green without blue. With red in the top byte the same number would be cyan.
constexpr int YellowNumber = 65535;
constexpr int WhiteNumber = 16777215;

// Owns one running window with the calculator open. The members are destroyed in reverse order, so
// the window goes before the environment it was loaded from; keep env declared first. panel points
// into the window and must not outlive it.
struct Calculator {
    // The defaults mean Eastern standard time, 5 hours behind UTC, with an undisturbed clock. The
    // tests below show the other indexes in use: 0 Alaska, 1 Pacific, 3 Central, 5 UTC.
    explicit Calculator(int zone = 4, int dayLight = 0, const QString& inetMinOffset = QStringLiteral("0"))
    {
        env.store.Write("General", "Zone", QString::number(zone));
        env.store.Write("General", "DayLight", QString::number(dayLight));
        env.store.Write("General", "InetMinOffset", inetMinOffset);
        env.store.Write("General", "AutoSync", "-1"); // the offset holds only for the internet clock
        // The odd seconds show that fields keep only hours and minutes: 14:37:10 is expected as
        // 14:37.
        env.clock.Set(QDateTime(QDate(2026, 3, 2), QTime(14, 37, 10)));
        window = env.LoadMainWindow();
        window->show();
        // The focus tests need an active window, because hasFocus() is false for widgets in an
        // inactive one. Failure ends the whole run through qFatal: a QVERIFY would merely return
        // from this constructor, and the test would carry on with a null panel.
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get()))
            qFatal("the main window does not become active");
        ClickPanel(window.get(), QStringLiteral("Calc"));
        panel = Control<CalcPanel>(window.get(), QStringLiteral("picCalc"));
    }

    TimeField* Field(const char* name) const { return Control<TimeField>(panel, QLatin1String(name)); }
    QString Value(const char* name) const { return Field(name)->Value(); }
    // Sets the value directly instead of sending keys, so it also reaches a field that is
    // read-only at that moment, such as the elapsed time while it is being solved.
    void Type(const char* name, const QString& hhmm) const { Field(name)->SetValue(hhmm); }
    void Choose(const char* option) const { Control<QRadioButton>(panel, QLatin1String(option))->click(); }
    void Zone(const QString& name) const
    {
        // The name must match an entry exactly. For an unknown name findText gives -1, which
        // clears the selection without failing here; the caller then sees a wrong time instead.
        auto* zones = Control<QComboBox>(panel, QStringLiteral("cboZone"));
        zones->setCurrentIndex(zones->findText(name));
    }

    TestEnvironment env;
    std::unique_ptr<frmMain> window;
    CalcPanel* panel = nullptr;
};

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data supplies the rows
// for the slot of the same name without the suffix. The pairs must therefore be renamed together.
class TestCalcPanel : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { PinLocale(); }

    void opensSolvingElapsedFromTheClock()
    {
        Calculator calc;
        QVERIFY(Control<QRadioButton>(calc.panel, "optElapsed")->isChecked());
        QCOMPARE(calc.Value("edtETD"), QStringLiteral("14:37"));
        QCOMPARE(calc.Value("edtETDUTC"), QStringLiteral("19:37"));
        QCOMPARE(BackColorOf(calc.Field("edtElapsed")), YellowNumber);
        QVERIFY(calc.Field("edtElapsed")->isReadOnly());
        // Masks out the Tab bit alone: the result field must be skipped when tabbing, but this
        // says nothing about focus by mouse click.
        QCOMPARE(calc.Field("edtElapsed")->focusPolicy() & Qt::TabFocus, 0);
        for (const char* input : {"edtETD", "edtETA"}) {
            QCOMPARE(BackColorOf(calc.Field(input)), WhiteNumber);
            QVERIFY(!calc.Field(input)->isReadOnly());
            QVERIFY(calc.Field(input)->focusPolicy() & Qt::TabFocus);
        }
        QCOMPARE(Control<QComboBox>(calc.panel, "cboZone")->currentText(), QStringLiteral("UTC"));
    }

    // Each row sets two inputs in the order given and expects the third. In the invalid rows the
    // bad value comes second, so it has to replace a result already worked out from valid input.
    void solves_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("first"); // field, value
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("result"); // field, value
        QTest::newRow("elapsed over midnight") << "optElapsed"
                                               << "edtETD=22:00"
                                               << "edtETA=02:00"
                                               << "edtElapsed=04:00";
        // Only times of day are known, so an arrival earlier than the departure counts as the next
        // day: 09:10 - 09:40 is -00:30, and adding 24:00 gives 23:30.
        QTest::newRow("arrival before departure is next day") << "optElapsed"
                                                              << "edtETD=09:40"
                                                              << "edtETA=09:10"
                                                              << "edtElapsed=23:30";
        QTest::newRow("elapsed same day") << "optElapsed"
                                          << "edtETD=09:10"
                                          << "edtETA=09:40"
                                          << "edtElapsed=00:30";
        // Equal times mean no time at all, not a full day of 24:00.
        QTest::newRow("equal ends") << "optElapsed"
                                    << "edtETD=09:10"
                                    << "edtETA=09:10"
                                    << "edtElapsed=00:00";
        // Subtraction wraps backwards over midnight: 01:00 - 02:30 is -01:30, which becomes 22:30.
        QTest::newRow("departure the day before") << "optETD"
                                                  << "edtETA=01:00"
                                                  << "edtElapsed=02:30"
                                                  << "edtETD=22:30";
        QTest::newRow("arrival the next day") << "optETA"
                                              << "edtETD=23:00"
                                              << "edtElapsed=02:00"
                                              << "edtETA=01:00";
        QTest::newRow("invalid arrival gives 00:00") << "optETD"
                                                     << "edtElapsed=01:00"
                                                     << "edtETA=25:00"
                                                     << "edtETD=00:00";
        // A bad duration counts as zero, whereas a bad departure or arrival makes the result
        // 00:00. The minutes are not carried over either: reading 10:75 as 11:15 would give 23:00
        // here.
        QTest::newRow("invalid elapsed: departure equals arrival") << "optETD"
                                                                   << "edtETA=10:15"
                                                                   << "edtElapsed=10:75"
                                                                   << "edtETD=10:15";
        QTest::newRow("invalid elapsed: arrival equals departure") << "optETA"
                                                                   << "edtETD=08:05"
                                                                   << "edtElapsed=99:00"
                                                                   << "edtETA=08:05";
        // 24:00 is not accepted as another way to write midnight; if it were, the elapsed time
        // would be 08:05.
        QTest::newRow("invalid departure gives 00:00") << "optElapsed"
                                                       << "edtETA=08:05"
                                                       << "edtETD=24:00"
                                                       << "edtElapsed=00:00";
    }

    void solves()
    {
        QFETCH(QString, option);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, result);
        Calculator calc;
        // toLatin1() makes a temporary that lives until the end of the full statement, long enough
        // for the call. Don't store the pointer.
        calc.Choose(option.toLatin1());
        for (const QString& typed : {first, second})
            calc.Type(typed.section(u'=', 0, 0).toLatin1(), typed.section(u'=', 1));
        QCOMPARE(calc.Value(result.section(u'=', 0, 0).toLatin1()), result.section(u'=', 1));
    }

    // An unreadable arrival resets the solved departure to 00:00, but the converted arrival keeps
    // its last good value: 03:00 + 5 hours = 08:00 stays on show after 25:00 is entered.
    void invalidArrivalLeavesItsConversion()
    {
        Calculator calc;
        calc.Choose("optETD");
        calc.Type("edtETA", QStringLiteral("03:00"));
        QCOMPARE(calc.Value("edtETAUTC"), QStringLiteral("08:00"));
        calc.Type("edtETA", QStringLiteral("25:00"));
        QCOMPARE(calc.Value("edtETD"), QStringLiteral("00:00"));
        QCOMPARE(calc.Value("edtETAUTC"), QStringLiteral("08:00"));
    }

    void conversions_data()
    {
        QTest::addColumn<int>("zone");
        QTest::addColumn<int>("dayLight");
        QTest::addColumn<QString>("into");
        QTest::addColumn<QString>("local");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Eastern to UTC") << 4 << 0 << "UTC"
                                        << "20:00"
                                        << "01:00";
        QTest::newRow("Eastern to UTC in daylight time") << 4 << 1 << "UTC"
                                                         << "12:00"
                                                         << "16:00";
        // Goes by way of UTC: 20:00 + 5 hours is 01:00, and 9 hours back from there is 16:00 in
        // Alaska.
        QTest::newRow("Eastern to Alaska") << 4 << 0 << "Alaska"
                                           << "20:00"
                                           << "16:00";
        // Daylight time moves both zones, so the gap stays at 3 hours: 12:00 + 4 is 16:00 UTC,
        // less 7 is 09:00.
        QTest::newRow("Eastern to Pacific in daylight time") << 4 << 1 << "Pacific"
                                                             << "12:00"
                                                             << "09:00";
        QTest::newRow("Alaska to Eastern over midnight") << 0 << 0 << "Eastern"
                                                         << "22:30"
                                                         << "02:30";
        QTest::newRow("UTC to UTC") << 5 << 0 << "UTC"
                                    << "07:00"
                                    << "07:00";
        // UTC has no daylight time, so the setting must not shift it on either side.
        QTest::newRow("UTC to UTC with daylight time ticked") << 5 << 1 << "UTC"
                                                              << "07:00"
                                                              << "07:00";
    }

    void conversions()
    {
        QFETCH(int, zone);
        QFETCH(int, dayLight);
        QFETCH(QString, into);
        QFETCH(QString, local);
        QFETCH(QString, shown);
        Calculator calc(zone, dayLight);
        calc.Zone(into);
        calc.Type("edtETD", local);
        // Departure and arrival get the same local time, so one expected value checks both
        // conversions.
        calc.Type("edtETA", local);
        QCOMPARE(calc.Value("edtETDUTC"), shown);
        QCOMPARE(calc.Value("edtETAUTC"), shown);
    }

    void changingTheZoneConvertsAgain()
    {
        Calculator calc;
        calc.Type("edtETD", QStringLiteral("20:00"));
        QCOMPARE(calc.Value("edtETDUTC"), QStringLiteral("01:00"));
        // Nothing is typed again after the switch; the new selection alone must turn 20:00 Eastern
        // into 19:00 Central.
        calc.Zone(QStringLiteral("Central"));
        QCOMPARE(calc.Value("edtETDUTC"), QStringLiteral("19:00"));
    }

    // Expected values are the local 14:37 and 00:00 plus the zone's offset. Central gives 14:37 +
    // 6 = 20:37 and 06:00; Eastern with daylight time gives 14:37 + 4 = 18:37 and 04:00. An empty
    // change tests the start-up setting alone.
    void convertedRowFollowsTheLocalZone_data()
    {
        QTest::addColumn<int>("zone");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("departure");
        QTest::addColumn<QString>("arrival");
        QTest::newRow("Eastern at start-up") << 4 << ""
                                             << "19:37"
                                             << "05:00";
        QTest::newRow("Pacific at start-up") << 1 << ""
                                             << "22:37"
                                             << "08:00";
        QTest::newRow("Central chosen in the properties") << 4 << "zone"
                                                          << "20:37"
                                                          << "06:00";
        QTest::newRow("daylight time switched on") << 4 << "daylight"
                                                   << "18:37"
                                                   << "04:00";
    }
    void convertedRowFollowsTheLocalZone()
    {
        QFETCH(int, zone);
        QFETCH(QString, change);
        QFETCH(QString, departure);
        QFETCH(QString, arrival);
        Calculator calc(zone);
        QCOMPARE(calc.Value("edtETA"), QStringLiteral("00:00"));
        // The setting changes after the calculator has filled its fields, so the converted row
        // must follow without any new input there.
        if (!change.isEmpty()) {
            ClickPanel(calc.window.get(), QStringLiteral("Props"));
            auto* props = Control<frmClockProps>(calc.window.get(), QStringLiteral("frmClockProps"));
            if (change == QLatin1String("zone")) {
                auto* zones = Control<QComboBox>(props, QStringLiteral("cboTimeZone"));
                zones->setFocus();
                // Moves one entry up from the stored Eastern, so it relies on Central standing
                // directly above it. The check that follows catches a reordered list before the
                // times are compared.
                QTest::keyClick(zones, Qt::Key_Up);
                QCOMPARE(zones->currentText(), QStringLiteral("Central Time (GMT -6 hrs)"));
            } else {
                auto* dayLight = Control<QCheckBox>(props, QStringLiteral("chkDayLight"));
                // Clicks 8 pixels from the left edge. The default click position is the centre of
                // the widget, which can fall beyond the box and its label and then toggles
                // nothing.
                QTest::mouseClick(dayLight, Qt::LeftButton, {}, QPoint(8, dayLight->height() / 2));
                QVERIFY(dayLight->isChecked());
            }
        }
        QCOMPARE(calc.Value("edtETDUTC"), departure);
        QCOMPARE(calc.Value("edtETAUTC"), arrival);
    }

    // Choosing arrival replaces the typed departure of 01:00 with the displayed clock but keeps
    // the typed elapsed time. So 14:37 - 10 minutes = 14:27, plus 02:15 = 16:42, and plus 5 hours
    // = 21:42 UTC.
    void choosingArrivalTakesTheClock()
    {
        Calculator calc(4, 0, QStringLiteral("-10"));
        calc.Type("edtETD", QStringLiteral("01:00"));
        calc.Type("edtElapsed", QStringLiteral("02:15"));
        calc.Choose("optETA");
        QCOMPARE(BackColorOf(calc.Field("edtETA")), YellowNumber);
        QCOMPARE(BackColorOf(calc.Field("edtElapsed")), WhiteNumber);
        QVERIFY(calc.Field("edtETD")->hasFocus());
        QCOMPARE(calc.Value("edtETD"), QStringLiteral("14:27")); // the displayed clock, 10 minutes behind
        QCOMPARE(calc.Value("edtETA"), QStringLiteral("16:42"));
        QCOMPARE(calc.Value("edtETAUTC"), QStringLiteral("21:42"));
    }

    void choosingDepartureFocusesArrival()
    {
        Calculator calc;
        calc.Choose("optETD");
        QVERIFY(calc.Field("edtETA")->hasFocus());
        QVERIFY(calc.Field("edtETD")->isReadOnly());
    }

    void typingIntoConvertedTimesChangesNothing()
    {
        Calculator calc;
        const QString before = calc.Value("edtETDUTC");
        for (const char* name : {"edtETDUTC", "edtETAUTC"}) {
            TimeField* field = calc.Field(name);
            const QString was = field->Value();
            field->setFocus();
            // Real key events are needed here, since setting the value directly would bypass the
            // handling under test. Backspace covers deletion as well as digits.
            QTest::keyClicks(field, QStringLiteral("1234"));
            QTest::keyClick(field, Qt::Key_Backspace);
            QCOMPARE(field->Value(), was);
        }
        // Compares the departure once more after the arrival was typed into, in case keys in one
        // field alter the other.
        QCOMPARE(calc.Value("edtETDUTC"), before);
    }

    void sunLine_data()
    {
        QTest::addColumn<QString>("latDeg");
        QTest::addColumn<QString>("longDeg");
        QTest::addColumn<int>("dayLight");
        // Hours behind UTC with daylight time already counted: 6 for Central, 5 when it is on.
        // Zero doubles as the mark for rows that expect the text without coordinates.
        QTest::addColumn<int>("zoneHours"); // 0: no line
        QTest::newRow("Central standard time") << "40"
                                               << "90" << 0 << 6;
        QTest::newRow("Central daylight time") << "40"
                                               << "90" << 1 << 5;
        QTest::newRow("none stored") << "00"
                                     << "90" << 0 << 0;
        // 19 and 74 are real coordinates on the globe, yet the panel must turn them down: it
        // accepts a narrower range than the globe allows.
        QTest::newRow("latitude out of range") << "19"
                                               << "90" << 0 << 0;
        QTest::newRow("longitude out of range") << "40"
                                                << "74" << 0 << 0;
    }

    void sunLine()
    {
        QFETCH(QString, latDeg);
        QFETCH(QString, longDeg);
        QFETCH(int, dayLight);
        QFETCH(int, zoneHours);
        TestEnvironment env;
        env.store.Write("General", "Zone", "3");
        env.store.Write("General", "DayLight", QString::number(dayLight));
        env.store.Write("Sun", "LatDeg", latDeg);
        env.store.Write("Sun", "LatMin", "43");
        env.store.Write("Sun", "LongDeg", longDeg);
        env.store.Write("Sun", "LongMin", "30");
        const QDate today(2000, 12, 21);
        // The date is in December even for the daylight row, so the offset has to come from the
        // stored setting and not from the season.
        env.clock.Set(QDateTime(today, QTime(9, 0)));
        auto window = env.LoadMainWindow();
        ClickPanel(window.get(), QStringLiteral("Calc"));
        QString line = QStringLiteral("Sunrise/Sunset\n(no coordinates)");
        if (zoneHours != 0) {
            // The expected times come from the same function library the program offers, so this
            // checks the inputs, the zone hours and the layout of the text, not the astronomy.
            // North and west are fixed.
            const SunTimes t = ComputeSunTimes(latDeg.toShort(), 43, "N", longDeg.toShort(), 30, "W", zoneHours, today);
            line = QStringLiteral("Sunrise: ") + t.sunrise + QStringLiteral("\nSunset:  ") + t.sunset;
        }
        QCOMPARE(Control<QLabel>(window.get(), "lblSun")->text(), line);
    }
};

QTEST_MAIN(TestCalcPanel)
#include "test_calcpanel.moc"
