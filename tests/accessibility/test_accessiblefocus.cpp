#include "support/TestEnvironment.h"
#include "ui/main/frmMain.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>

namespace {

// The focus events the program gives a screen reader, and where the keyboard was at each.
struct FocusEvent {
    QObject* told;
    QWidget* keyboard;
};
QList<FocusEvent> told;

void Record(QAccessibleEvent* event)
{
    if (event->type() == QAccessible::Focus)
        told.append({event->object(), QApplication::focusWidget()});
}

// Everything that the accessibility bridge would hear while step runs.
QList<FocusEvent> FocusEventsDuring(const std::function<void()>& step)
{
    told.clear();
    QAccessible::installUpdateHandler(Record);
    step();
    QAccessible::installUpdateHandler(nullptr);
    return told;
}

} // namespace

// A screen reader's focus follows the keyboard only: what the program changes
// elsewhere, such as the alarm list at every ring, does not move it.
class TestAccessibleFocus : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        PinLocale();
        // The bridge to the accessibility bus starts a moment after the program (accessibility-test.sh).
        QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 10000);
    }

    void aRingMovesNoScreenReaderFocus_data()
    {
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("typing");
        QTest::newRow("typing the alarm's message") << "Alarm"
                                                    << "txtMessage";
        QTest::newRow("in the calculator") << "Calc"
                                           << "edtETA";
    }
    void aRingMovesNoScreenReaderFocus()
    {
        QFETCH(QString, panel);
        QFETCH(QString, typing);
        TestEnvironment env;
        Store(env, {{"Unit 7", "10:05"}, {"Depot", "10:20"}, {"Gate", "10:05"}});
        auto window = StartLoggedAt(env, QTime(10, 0, 50));
        ClickPanel(window.get(), panel);
        window->activateWindow();
        auto* field = Control<QLineEdit>(window.get(), typing);
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());

        const QList<FocusEvent> events = FocusEventsDuring([&] { TickAt(env, *window, QTime(10, 5, 0, 300)); });
        for (const FocusEvent& event : events)
            QVERIFY2(event.told == event.keyboard,
                     qPrintable(
                         QStringLiteral("focus told on %1 while typing in %2").arg(event.told->objectName(), typing)));
    }

    void theListWithTheKeyboardStillSaysItsRow()
    {
        TestEnvironment env;
        Store(env, {{"Unit 7", "10:05"}, {"Depot", "10:20"}});
        auto window = StartLoggedAt(env, QTime(10, 0, 50));
        ClickPanel(window.get(), "Alarm");
        window->activateWindow();
        auto* list = Control<QTreeView>(window.get(), "lstAlarmsReport");
        list->setFocus();
        QTRY_VERIFY(list->hasFocus());
        const QList<FocusEvent> events = FocusEventsDuring([&] { QTest::keyClick(list, Qt::Key_Down); });
        QVERIFY(std::any_of(events.begin(), events.end(), [list](const FocusEvent& e) { return e.told == list; }));
    }
};

QTEST_MAIN(TestAccessibleFocus)
#include "test_accessiblefocus.moc"
