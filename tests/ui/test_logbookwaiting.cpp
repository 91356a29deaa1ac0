// Logbook entries that cannot be written yet, as the operator meets them: the
// status bar in red, one notice, and the note whose window stays open until its
// entry is written. The full disk is a file size limit on the test's process.
#include "core/Colours.h"
#include "support/FileSizeLimit.h"
#include "support/TestEnvironment.h"
#include "ui/main/frmMain.h"
#include "ui/widgets/Painting.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <csignal>

namespace {

QLabel* Status(QWidget* window) { return Control(window, "stsBar")->findChild<QLabel*>("Status"); }
// The colour alone would not do: Qt fills a child widget's background from its palette when
// autoFillBackground is set.
bool InRed(QLabel* label) { return label->autoFillBackground() && BackColorOf(label) == AlarmRed; }

// The whole line as the file must hold it, line break included, so endsWith also proves that it is
// the last entry.
const QByteArray NoteLine = "\"2/4/2004\",\"14:05\",\"NT\",1,\"Unit 7: \",\"Called in, all well\",\" (14:05)\"\r\n";

// The note window for the selected alarm, its text typed as a person does.
QWidget* TypeNote(frmMain& window, const QString& text)
{
    ClickPanel(&window, "Alarm");
    QTest::mouseClick(Control(&window, "cmdNote"), Qt::LeftButton);
    auto* note = window.findChild<QWidget*>("frmNote");
    // QVERIFY returns without a value and cannot stand in a function that gives back a pointer, so
    // qFatal ends the run instead.
    if (!note)
        qFatal("no note window");
    QApplication::setActiveWindow(note);
    QTest::keyClicks(Control(note, "txtNote"), text);
    return note;
}

} // namespace

class TestLogbookWaiting : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        PinLocale();
        // Writing past a file size limit raises SIGXFSZ, which ends the process by default. With
        // the signal ignored, the write fails with error 27, File too large, as the texts below
        // expect.
        std::signal(SIGXFSZ, SIG_IGN);
    }

    void aNoteThatCannotBeWrittenStaysOpenUntilItIs()
    {
        TestEnvironment env;
        Store(env, {{"Unit 7", "", 1, 1}});
        auto window = StartLoggedAt(env, QTime(14, 5, 10));
        QWidget* note = TypeNote(*window, "Called in, all well");
        // Drops what was shown up to here, so the counts of 1 below are of the logbook notice
        // alone.
        env.messages.Clear();
        {
            // No file can grow while full lives. The limit ends with the block, so the tick
            // further down has room again.
            const FileSizeLimit full(0);
            QTest::mouseClick(Control(note, "cmdOK"), Qt::LeftButton);
        }
        QVERIFY(note->isVisible());
        QCOMPARE(Control<QLineEdit>(note, "txtNote")->text(), QStringLiteral("Called in, all well"));
        QVERIFY(Control<QLineEdit>(note, "txtNote")->isReadOnly());
        QVERIFY(!Control(note, "cmdOK")->isEnabled()); // recorded once, not twice
        QCOMPARE(Control<QPushButton>(note, "cmdCancel")->text(), QStringLiteral("Close"));
        QVERIFY(Control<QLabel>(note, "lblWaiting")->isVisible());
        QVERIFY(Control<QLabel>(note, "lblWaiting")->text().startsWith("Not in the logbook yet: 27 - File too large."));
        // The note's entry must not be in the file in any form yet, or the later write would leave
        // it there twice.
        QVERIFY(!TodaysLog(env).contains("\"NT\""));

        QCOMPARE(
            Status(window.get())->text(),
            QStringLiteral("Logbook: 1 entry waiting - file too large, 1 alarms, 0 set, Logging On, System Clock"));
        QVERIFY(InRed(Status(window.get())));
        QVERIFY2(
            Status(window.get())
                ->toolTip()
                .contains(QStringLiteral("The logbook cannot be written: 27 - File too large (%1/Logs/20040204.log)")
                              .arg(env.folder.path())),
            qPrintable(Status(window.get())->toolTip()));
        QCOMPARE(env.messages.Shown().size(), 1);
        QVERIFY2(env.messages.Shown().first().text.contains(
                     "The entry \"NT\" of 14:05 (Unit 7: Called in, all well (14:05)) and those after it wait"),
                 qPrintable(env.messages.Shown().first().text));

        // Room again by the next minute: the note is written and its window goes.
        TickAt(env, *window, QTime(14, 6, 0, 300));
        QVERIFY(TodaysLog(env).endsWith(NoteLine));
        QTRY_VERIFY(!window->findChild<QWidget*>("frmNote"));
        QCOMPARE(Status(window.get())->text(), QStringLiteral("1 alarms, 0 set, Logging On, System Clock"));
        QVERIFY(!InRed(Status(window.get())));
        QVERIFY(!Status(window.get())->toolTip().contains("logbook"));
        // Still the one notice from the failure: the recovery is seen in the status bar and brings
        // no second box.
        QCOMPARE(env.messages.Shown().size(), 1);
    }

    void aWaitingNoteClosedByTheOperatorStillWaits()
    {
        TestEnvironment env;
        Store(env, {{"Unit 7", "", 1, 1}});
        auto window = StartLoggedAt(env, QTime(14, 5, 10));
        QWidget* note = TypeNote(*window, "Called in, all well");
        {
            const FileSizeLimit full(0);
            QTest::mouseClick(Control(note, "cmdOK"), Qt::LeftButton);
            // The limit is still on, so closing the window cannot be what gets the entry written.
            QTest::keyClick(Control(note, "cmdCancel"), Qt::Key_Space); // the focus is on Close
        }
        QTRY_VERIFY(!window->findChild<QWidget*>("frmNote"));
        // The waiting entry belongs to the logbook and not to the note window, so it outlives the
        // window until a tick finds room.
        QCOMPARE(window->Logbook().WaitingCount(), 1);
        TickAt(env, *window, QTime(14, 6, 0, 300));
        QVERIFY(TodaysLog(env).endsWith(NoteLine));
    }

    void entriesWaitingBehindEachOtherAreCountedAndKeptInOrder()
    {
        TestEnvironment env;
        Store(env, {{"Unit 7", "", 1, 1}});
        {
            // The limit is there before the start, so Start program is waiting already when the
            // note joins it, which makes 2. The window is declared after full and so is destroyed
            // while the limit still holds.
            const FileSizeLimit full(0);
            auto window = StartLoggedAt(env, QTime(14, 5, 10));
            QWidget* note = TypeNote(*window, "Called in, all well");
            QTest::mouseClick(Control(note, "cmdOK"), Qt::LeftButton);
            QCOMPARE(Status(window.get())->text().section(',', 0, 0),
                     QStringLiteral("Logbook: 2 entries waiting - file too large"));
            QVERIFY(window->close()); // still no room at the end: kept for the next start
        }
        QCOMPARE(env.waitingEntries.kept.size(), 2);
        QVERIFY(env.waitingEntries.kept.at(0).line.contains("\"ST\",0,\"Start program\""));
        // A kept line has no line break; it is added here to match NoteLine.
        QCOMPARE(env.waitingEntries.kept.at(1).line + "\r\n", NoteLine);
    }
};

QTEST_MAIN(TestLogbookWaiting)
#include "test_logbookwaiting.moc"
