#include "app/QtPlatformChoice.h"

#include <QTest>

class TestQtPlatformChoice : public QObject {
    Q_OBJECT
private slots:
    void choosesXcbOnlyInAWaylandSessionWithAnXDisplay_data()
    {
        QTest::addColumn<QStringList>("variables");
        QTest::addColumn<QByteArray>("chosen");
        const QByteArray qtChoice;
        QTest::newRow("Wayland session with XWayland")
            << QStringList{"WAYLAND_DISPLAY=wayland-0", "DISPLAY=:0"} << QByteArrayLiteral("xcb");
        QTest::newRow("Wayland session, XDG_SESSION_TYPE too")
            << QStringList{"WAYLAND_DISPLAY=wayland-0", "DISPLAY=:1", "XDG_SESSION_TYPE=wayland"}
            << QByteArrayLiteral("xcb");
        QTest::newRow("an empty QT_QPA_PLATFORM counts as unset")
            << QStringList{"WAYLAND_DISPLAY=wayland-0", "DISPLAY=:0", "QT_QPA_PLATFORM="} << QByteArrayLiteral("xcb");
        QTest::newRow("Wayland without an X display") << QStringList{"WAYLAND_DISPLAY=wayland-0"} << qtChoice;
        QTest::newRow("X session") << QStringList{"DISPLAY=:0"} << qtChoice;
        QTest::newRow("empty WAYLAND_DISPLAY") << QStringList{"WAYLAND_DISPLAY=", "DISPLAY=:0"} << qtChoice;
        QTest::newRow("the user's QT_QPA_PLATFORM holds")
            << QStringList{"WAYLAND_DISPLAY=wayland-0", "DISPLAY=:0", "QT_QPA_PLATFORM=wayland"} << qtChoice;
        QTest::newRow("offscreen holds") << QStringList{"WAYLAND_DISPLAY=wayland-0", "DISPLAY=:0",
                                                        "QT_QPA_PLATFORM=offscreen"}
                                         << qtChoice;
        QTest::newRow("no display at all") << QStringList{} << qtChoice;
    }
    void choosesXcbOnlyInAWaylandSessionWithAnXDisplay()
    {
        QFETCH(QStringList, variables);
        QFETCH(QByteArray, chosen);
        QProcessEnvironment environment;
        for (const QString& variable : variables)
            environment.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
        QCOMPARE(ChosenQtPlatform(environment), chosen);
    }
};

QTEST_GUILESS_MAIN(TestQtPlatformChoice)
#include "test_qtplatformchoice.moc"
