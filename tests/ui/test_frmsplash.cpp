/*
 * Runs the splash form from Form_Load to its Ended signal and checks that it ends exactly once,
 * whether the timer runs out, a key is pressed or GiveWay hides the form first. Each test counts
 * Ended in a local variable, connected before Form_Load so that no early signal is missed. The
 * timer is reached by its object name, and once the form has ended by time or key it has to be
 * stopped.
 */
#include "ui/main/frmSplash.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

class TestFrmSplash : public QObject {
    Q_OBJECT
private slots:
    void showsProductAndRelease()
    {
        int shown = 0;
        frmSplash splash;
        connect(&splash, &frmSplash::Ended, this, [&] { ++shown; });
        splash.Form_Load();
        QCOMPARE(splash.findChild<QLabel*>("lblProductName")->text(), QStringLiteral("Veltrane"));
        QCOMPARE(splash.findChild<QLabel*>("lblRev")->text(), QStringLiteral("Release 2.1.10"));
        auto* timer = splash.findChild<QTimer*>("tmrSplash");
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 2000);
        QCOMPARE(shown, 0);
    }

    void timerOpensTheMainWindowOnce()
    {
        int shown = 0;
        frmSplash splash;
        connect(&splash, &frmSplash::Ended, this, [&] { ++shown; });
        splash.Form_Load();
        splash.show();
        auto* timer = splash.findChild<QTimer*>("tmrSplash");
        // The interval is 2000 ms, so 8000 gives a slow machine room without slowing a normal run:
        // the wait returns as soon as shown is 1.
        QTRY_COMPARE_WITH_TIMEOUT(shown, 1, 8000);
        QVERIFY(!splash.isVisible());
        QVERIFY(!timer->isActive());
    }

    void keyPressOpensTheMainWindowAtOnceAndOnlyOnce()
    {
        int shown = 0;
        frmSplash splash;
        connect(&splash, &frmSplash::Ended, this, [&] { ++shown; });
        splash.Form_Load();
        splash.show();
        QVERIFY(QTest::qWaitForWindowExposed(&splash));
        QTest::keyClick(&splash, Qt::Key_Space);
        QCOMPARE(shown, 1);
        QTest::keyClick(&splash, Qt::Key_A);
        // Lets queued events run, so that a second Ended sent after the key press itself would be
        // counted too.
        QTest::qWait(0);
        QCOMPARE(shown, 1);
        QVERIFY(!splash.findChild<QTimer*>("tmrSplash")->isActive());
    }

    // A box that opens while the main window loads is not to be covered.
    void givesWayToABoxAndStillEndsOnce()
    {
        int shown = 0;
        frmSplash splash;
        connect(&splash, &frmSplash::Ended, this, [&] { ++shown; });
        splash.Form_Load();
        splash.show();
        splash.GiveWay();
        QVERIFY(!splash.isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(shown, 1, 8000);
        QVERIFY(!splash.isVisible());
    }
};

QTEST_MAIN(TestFrmSplash)
#include "test_frmsplash.moc"
