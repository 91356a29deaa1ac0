/*
 * Checks that the help page mentions, word for word, the names a user reads on each window. A data
 * row picks one window, which is opened over a fixed set of stored alarms and a clock the test
 * moves by hand. NamesOn gathers the wording from the window's widgets, while HelpText flattens
 * the HTML page to plain text. Both sides have their white space simplified, so a name counts as
 * present when it is a substring of the page. Names not found are collected and reported together.
 */
#include "platform/dialogs/QtMessageBoxes.h"
#include "support/TestEnvironment.h"
#include "ui/alarms/frmAlarm.h"
#include "ui/logbook/frmPrinterSetup.h"
#include "ui/logbook/frmPrinting.h"
#include "ui/main/frmMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTextDocument>

namespace {

// Text as the help shows it: marks of the keyboard shortcuts and the times
// that follow a button's words ("Reset to expire at 14:20") left out.
QString Shown(QString text)
{
    // Of a doubled ampersand the first is kept, since another follows it: "&Load && Save" becomes
    // "Load & Save".
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    // Whatever follows the time goes with it. A text that is only a time becomes empty, and
    // NamesOn then leaves it out.
    text.remove(QRegularExpression(QStringLiteral("\\s*\\d\\d:\\d\\d.*$")));
    text = text.simplified();
    if (text.endsWith(u':'))
        text.chop(1);
    return text;
}

// The names the operator reads on a window: its buttons, options and boxes
// (an icon by its name), its frames, and the labels of its fields.
QStringList NamesOn(const QWidget* window)
{
    QSet<const QWidget*> labelled; // an option without text of its own is read by its label
    for (const QLabel* label : window->findChildren<QLabel*>())
        labelled.insert(label->buddy());
    QStringList names;
    for (const QWidget* control : window->findChildren<QWidget*>()) {
        // A dialog opened from this window is among its children too, but is its own window(), so
        // its controls are left to the row that opens it.
        if (control->window() != window)
            continue;
        // Climbs the parents until a calendar or the top is met; a non-null result means the
        // control is a calendar or lies inside one.
        const QWidget* up = control;
        while (up && !qobject_cast<const QCalendarWidget*>(up)) // the calendar's own month and year
            up = up->parentWidget();
        if (up)
            continue;
        // Stays empty for other kinds of widget and for a textless button that has a label; that
        // label gives the name on its own turn, through its buddy.
        QString name;
        if (const auto* button = qobject_cast<const QAbstractButton*>(control))
            name = !button->text().isEmpty() ? button->text()
                : labelled.contains(button)  ? QString()
                                             : button->accessibleName();
        else if (const auto* frame = qobject_cast<const QGroupBox*>(control))
            name = frame->title();
        else if (const auto* label = qobject_cast<const QLabel*>(control); label && label->buddy())
            name = label->text();
        if (!Shown(name).isEmpty())
            names << Shown(name);
    }
    names.removeDuplicates();
    return names;
}

QString HelpText()
{
    // The macro must be a string literal, for QStringLiteral to accept it. A page that cannot be
    // opened ends the whole run.
    QFile file(QStringLiteral(HELP_FILE));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no help file %s", HELP_FILE);
    QTextDocument page;
    // Tags vanish and line breaks become single spaces, so a name split over two lines still
    // matches.
    page.setHtml(QString::fromUtf8(file.readAll()));
    return page.toPlainText().simplified();
}

} // namespace

// The help describes the windows in the names the program shows.
class TestHelpText : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { PinLocale(); }

    void helpNamesEveryControl_data()
    {
        QTest::addColumn<QString>("which");
        for (const char* which : {"main", "properties", "tables", "note", "printer setup", "ringing, retained",
                                  "ringing timer", "ringing once", "check-in", "notices", "printing"})
            QTest::newRow(which) << QString::fromLatin1(which);
    }

    void helpNamesEveryControl()
    {
        QFETCH(QString, which);
        TestEnvironment env;
        Store(env,
              {{"Unit 7", "14:20", 1, 1, true, "00:15"},
               {"Depot", "14:06", 1},
               {"Gate", "14:06"},
               {"Yard", "14:20", 1, 0, true, "00:20"}});
        env.store.Write("General", "AutoSync", "-1");
        env.clock.Set(QDateTime(QDate(2026, 2, 4), QTime(14, 5, 10)));
        auto main = env.LoadMainWindow();
        main->show();
        const QWidget* window = main.get();
        // Made for every row, though a row looks at one at most: they must outlive the branches
        // below, as window keeps a bare pointer. The printing window is a child of main but is
        // declared after it, so it is destroyed first and main does not delete it again.
        frmPrinterSetup printerSetup({{"Office", "Office laser", "Front desk"}}, QString());
        QtMessageBoxes notices(env.clock);
        frmPrinting printing(QStringLiteral("Printing the logbook of Wednesday, February 4, 2026"), main.get());
        if (which == "properties") {
            ClickPanel(main.get(), "Props");
            window = Control(main.get(), "frmClockProps");
        } else if (which == "tables") {
            ClickPanel(main.get(), "Calc");
            Click(main.get(), "cmdTables");
            window = Control(main.get(), "frmSSTables");
        } else if (which == "note" || which == "check-in") {
            ClickPanel(main.get(), "Alarm");
            Click(main.get(), which == "note" ? "cmdNote" : "cmdCheckIn");
            window = which == "note" ? Control(main.get(), "frmNote") : main->findChild<frmAlarm*>();
        } else if (which == "printer setup") {
            window = &printerSetup;
        } else if (which == "printing") {
            window = &printing;
        } else if (which == "notices") {
            notices.Tell({ProgramTitle(), QStringLiteral("Error saving the settings")});
            notices.Tell({ProgramTitle(), QStringLiteral("Error writing to the logbook")});
            for (QWidget* shown : QApplication::topLevelWidgets())
                if (shown->objectName() == QLatin1String("frmNotices"))
                    window = shown;
        } else if (which.startsWith("ringing")) {
            // Counted from the clock's present time: from 14:05:10 to 14:06:00.300 is 50300 ms.
            // Depot and Gate are due in that minute.
            env.clock.AdvanceMs(env.clock.Now().msecsTo(QDateTime(QDate(2026, 2, 4), QTime(14, 6, 0, 300))));
            main->Tick();
            const QString message = which == "ringing timer" ? "Yard" : which == "ringing once" ? "Gate" : "Depot";
            if (which == "ringing timer") {
                env.clock.AdvanceMs(env.clock.Now().msecsTo(QDateTime(QDate(2026, 2, 4), QTime(14, 20, 0, 300))));
                main->Tick();
            }
            // Several alarms may be ringing by now, so the window is picked by its message.
            for (frmAlarm* ringing : main->findChildren<frmAlarm*>())
                if (Control<QLabel>(ringing, "lblMessage")->text() == message)
                    window = ringing;
        }
        // Only the "main" row may end on the main window; in another row it means that the wanted
        // window never opened.
        QVERIFY(window && window != (which == "main" ? nullptr : main.get()));

        const QString help = HelpText();
        const QStringList names = NamesOn(window);
        // Without a name to look for, the search below would pass without checking anything.
        QVERIFY(!names.isEmpty());
        QStringList missing;
        for (const QString& name : names)
            if (!help.contains(name))
                missing << name;
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not in the help: ") + missing.join(" | ")));
    }
};

QTEST_MAIN(TestHelpText)
#include "test_helptext.moc"
