#include "support/TestEnvironment.h"
#include "ui/frmClockProps.h"
#include "ui/frmMain.h"

#include <QScreen>
#include <QTest>

// Under a real window manager: where the windows go.
class TestWindowPlacement : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { PinLocale(); }

    void propertiesOpenBesideTheClocks_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("side");
        QTest::newRow("main window in the middle") << "middle"
                                                   << "below";
        QTest::newRow("main window at the bottom") << "bottom"
                                                   << "above";
        QTest::newRow("main window at the top left") << "top left"
                                                     << "below";
    }
    void propertiesOpenBesideTheClocks()
    {
        QFETCH(QString, place);
        QFETCH(QString, side);
        TestEnvironment env;
        auto window = env.LoadMainWindow();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const QRect available = window->screen()->availableGeometry();
        QTRY_VERIFY(window->frameGeometry() != window->geometry()); // framed by the window manager
        QPoint target = window->pos();
        if (place == QLatin1String("bottom"))
            target.setY(available.bottom() + 1 - window->frameGeometry().height());
        else if (place == QLatin1String("top left"))
            target = available.topLeft();
        window->move(target);
        QTRY_COMPARE(window->pos(), target);

        ClickPanel(window.get(), QStringLiteral("Props"));
        auto* props = Control<frmClockProps>(window.get(), QStringLiteral("frmClockProps"));
        QVERIFY(QTest::qWaitForWindowExposed(props));
        QTRY_VERIFY(props->frameGeometry() != props->geometry());
        const QRect clocks = window->frameGeometry();
        QTRY_VERIFY2(!props->frameGeometry().intersects(clocks),
                     qPrintable(QStringLiteral("properties %1,%2 %3x%4 over the clocks")
                                    .arg(props->frameGeometry().x())
                                    .arg(props->frameGeometry().y())
                                    .arg(props->frameGeometry().width())
                                    .arg(props->frameGeometry().height())));
        QVERIFY(available.contains(props->frameGeometry()));
        if (side == QLatin1String("below"))
            QVERIFY(props->frameGeometry().top() > clocks.bottom());
        else
            QVERIFY(props->frameGeometry().bottom() < clocks.top());
    }
};

QTEST_MAIN(TestWindowPlacement)
#include "test_windowplacement.moc"
