#include "platform/dialogs/NoticeWindow.h"
#include "support/TestEnvironment.h"
#include "ui/alarms/frmAlarm.h"
#include "ui/logbook/frmPrinterSetup.h"
#include "ui/logbook/frmPrinting.h"
#include "ui/main/frmMain.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

namespace {

// A window of each kind the operator meets, open as the operator opens it.
std::unique_ptr<QWidget> OpenWindows(TestEnvironment& env, const QString& which, std::unique_ptr<frmMain>& main)
{
    if (which == "printer setup") {
        env.recordingPrinter.printers = {{"Office", "Office laser", "Front desk"}};
        auto dialog = std::make_unique<frmPrinterSetup>(env.recordingPrinter.Printers(), QString());
        dialog->show();
        return dialog;
    }
    if (which == "notices") {
        auto notices = std::make_unique<NoticeWindow>(env.clock);
        notices->Add({ProgramTitle(), QStringLiteral("Error saving the settings")});
        notices->Add({ProgramTitle(), QStringLiteral("Error writing to the logbook")});
        return notices;
    }
    Store(env, {{"Unit 7", "14:20", 1, 1, true, "00:15"}, {"Depot", "14:06"}});
    env.store.Write("General", "LogOn", "1");
    env.store.Write("General", "AutoSync", "-1"); // the Clock Sync button shows
    WriteStored(env, {"Sun/LatDeg=45", "Sun/LatMin=30", "Sun/LongDeg=122", "Sun/LongMin=40"});
    env.clock.Set(QDateTime(QDate(2026, 2, 4), QTime(14, 5, 10)));
    main = env.LoadMainWindow();
    main->show();
    const QMap<QString, QString> panelOf = {{"calculator", "Calc"}, {"tables", "Calc"},    {"alarms", "Alarm"},
                                            {"note", "Alarm"},      {"check-in", "Alarm"}, {"table view", "Calc"},
                                            {"logbook", "Log"},     {"calendar", "Log"},   {"properties", "Props"}};
    if (panelOf.contains(which))
        ClickPanel(main.get(), panelOf[which]);
    if (which == "tables" || which == "table view")
        Click(main.get(), "cmdTables");
    if (which == "table view")
        Click(main.get(), "cmdCalculate");
    else if (which == "note")
        Click(main.get(), "cmdNote");
    else if (which == "sync")
        Click(main.get(), "cmdSync"); // the server does not answer: the attempt's window stays
    else if (which == "calendar")
        Click(main.get(), "cmdCalendar");
    else if (which == "check-in")
        Click(main.get(), "cmdCheckIn");
    else if (which == "ringing") {
        env.clock.Set(QDateTime(QDate(2026, 2, 4), QTime(14, 6, 0, 300)));
        main->Tick();
    } else if (which == "printing") {
        auto printing = std::make_unique<frmPrinting>(QStringLiteral("Printing the logbook of today"), main.get());
        printing->show();
        return printing;
    }
    return nullptr;
}

} // namespace

// The program's windows read by a real screen reader's library over the
// accessibility bus: every control that takes the focus says what it is.
class TestAccessibleWalk : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { PinLocale(); }

    void everyControlHasANameOfItsOwn_data()
    {
        QTest::addColumn<QString>("which");
        for (const char* which :
             {"main", "calculator", "alarms", "logbook", "calendar", "properties", "tables", "table view", "note",
              "printer setup", "ringing", "check-in", "sync", "notices", "printing"})
            QTest::newRow(which) << QString::fromLatin1(which);
    }

    void everyControlHasANameOfItsOwn()
    {
        QFETCH(QString, which);
        TestEnvironment env;
        std::unique_ptr<frmMain> main;
        const std::unique_ptr<QWidget> dialog = OpenWindows(env, which, main);
        if (which == "ringing" || which == "check-in")
            QTRY_VERIFY(!main->findChildren<frmAlarm*>().isEmpty());

        // The walker asks this process, so the event loop must keep answering.
        QProcess walker;
        walker.setProcessChannelMode(QProcess::MergedChannels);
        QSignalSpy finished(&walker, &QProcess::finished);
        walker.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral(ACCESSIBILITY_WALKER), QString::number(QCoreApplication::applicationPid())});
        QVERIFY(finished.wait(60000));
        const QString report = QString::fromUtf8(walker.readAll());
        qInfo().noquote() << report;
        QVERIFY2(walker.exitStatus() == QProcess::NormalExit && walker.exitCode() == 0, qPrintable(report));
    }
};

QTEST_MAIN(TestAccessibleWalk)
#include "test_accessiblewalk.moc"
