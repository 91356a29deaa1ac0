/*
 * Checks where three dialogs open relative to the main window, with that window at three places on
 * the screen. Each row opens any panel it needs, places the main window, opens the dialog and
 * compares the two frames. The expected side is worked out from the room actually left, so no
 * screen size is assumed. A window manager that draws frames is required, as the waits for a frame
 * time out without one.
 */
#include "support/TestEnvironment.h"
#include "ui/main/frmMain.h"

#include <QScreen>
#include <QTest>

// Under a real window manager: where the windows go.
class TestWindowPlacement : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { PinLocale(); }

    // Qt Test pairs this with the test of the same name without "_data" and runs that once per
    // row, here 3 x 3 = 9 times.
    void dialogsOpenBesideTheClocks_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("place");
        for (const char* dialog : {"frmClockProps", "frmSSTables", "frmNote"}) {
            const QString name = QLatin1String(dialog);
            for (const char* place : {"middle", "bottom", "top left"})
                QTest::addRow("%s, main window at the %s", dialog, place) << name << QString::fromLatin1(place);
        }
    }
    void dialogsOpenBesideTheClocks()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, place);
        TestEnvironment env;
        Store(env, {{"Unit 7", "14:20"}});
        auto window = env.LoadMainWindow();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const QRect available = window->screen()->availableGeometry();
        QTRY_VERIFY(window->frameGeometry() != window->geometry()); // framed by the window manager
        // The panel the dialog is opened from, open before the main window is placed.
        const QString panel = dialog == "frmSSTables" ? "Calc" : dialog == "frmNote" ? "Alarm" : "";
        if (!panel.isEmpty())
            ClickPanel(window.get(), panel);
        // The "middle" rows keep this position, so the window stays where it was first put. For
        // "bottom", QRect::bottom() is the last row inside the area, hence the + 1: with a bottom
        // of 999 and a frame 300 high, y is 700 and the frame fills 700 to 999.
        QPoint target = window->pos();
        if (place == QLatin1String("bottom"))
            target.setY(available.bottom() + 1 - window->frameGeometry().height());
        else if (place == QLatin1String("top left"))
            target = available.topLeft();
        // The window manager may carry out the move later, so the dialog is opened only once the
        // position has arrived.
        window->move(target);
        QTRY_COMPARE(window->pos(), target);

        if (dialog == "frmSSTables")
            Click(window.get(), "cmdTables");
        else if (dialog == "frmNote")
            Click(window.get(), "cmdNote");
        else
            ClickPanel(window.get(), QStringLiteral("Props"));
        auto* opened = Control(window.get(), dialog);
        QVERIFY(QTest::qWaitForWindowExposed(opened));
        // Until the frame is added, the measured height would lack the title bar and the room
        // worked out below would be wrong.
        QTRY_VERIFY(opened->frameGeometry() != opened->geometry());
        const QRect clocks = window->frameGeometry();
        const QRect shown = opened->frameGeometry();
        QVERIFY2(available.contains(shown), "not whole on the screen");
        // Below the clocks when there is room there, else above, else beside them.
        const bool roomBelow = available.bottom() - clocks.bottom() >= shown.height();
        // With clocks.top() at 400 and the area starting at 0, rows 0 to 399 are free, so a dialog
        // exactly 400 high still fits.
        const bool roomAbove = clocks.top() - available.top() >= shown.height();
        const bool roomBeside =
            available.right() - clocks.right() >= shown.width() || clocks.left() - available.left() >= shown.width();
        // With no room on any side an overlap is accepted, and only the check for being whole on
        // the screen applies.
        if (roomBelow || roomAbove || roomBeside)
            QTRY_VERIFY2(!opened->frameGeometry().intersects(clocks),
                         qPrintable(QStringLiteral("%1 %2,%3 %4x%5 over the clocks %6,%7 %8x%9")
                                        .arg(dialog)
                                        .arg(shown.x())
                                        .arg(shown.y())
                                        .arg(shown.width())
                                        .arg(shown.height())
                                        .arg(clocks.x())
                                        .arg(clocks.y())
                                        .arg(clocks.width())
                                        .arg(clocks.height())));
        // Below wins over above when both have room. When only the sides are free, the overlap
        // check alone decides.
        if (roomBelow)
            QVERIFY(opened->frameGeometry().top() > clocks.bottom());
        else if (roomAbove)
            QVERIFY(opened->frameGeometry().bottom() < clocks.top());
    }
};

QTEST_MAIN(TestWindowPlacement)
#include "test_windowplacement.moc"
