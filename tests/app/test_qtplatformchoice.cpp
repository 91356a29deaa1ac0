/*
 * Checks two decisions made from environment variables before a window opens: which Qt platform
 * ChosenQtPlatform picks, and what NoDisplayReason reports when no display can be used. Each row
 * lists its variables as NAME=value strings, which the test turns into a QProcessEnvironment of
 * its own, so the variables of the machine running the tests play no part. For NoDisplayReason a
 * temporary directory takes the place of the plugin directory.
 */
#include "app/QtPlatformChoice.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestQtPlatformChoice : public QObject {
    Q_OBJECT
private slots:
    void choosesXcbOnlyInAWaylandSessionWithAnXDisplay_data()
    {
        QTest::addColumn<QStringList>("variables");
        QTest::addColumn<QByteArray>("chosen");
        // Expected in the rows where ChosenQtPlatform names no platform and the choice stays with
        // Qt.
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
        // Splits at the first '=' only: "DISPLAY=:0" gives DISPLAY and ":0", and
        // "QT_QPA_PLATFORM=" gives a variable that is present but empty.
        for (const QString& variable : variables)
            environment.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
        QCOMPARE(ChosenQtPlatform(environment), chosen);
    }

    void namesWhatIsMissingWhenNoWindowCanOpen_data()
    {
        QTest::addColumn<QStringList>("variables");
        QTest::addColumn<bool>("waylandInstalled");
        QTest::addColumn<QString>("named"); // empty: a display to try
        QTest::newRow("X display") << QStringList{"DISPLAY=:0"} << false << "";
        QTest::newRow("nothing") << QStringList{} << true << "neither DISPLAY nor WAYLAND_DISPLAY";
        QTest::newRow("Wayland only, no plugin") << QStringList{"WAYLAND_DISPLAY=wayland-0"} << false << "qt6-wayland";
        QTest::newRow("Wayland only, plugin there") << QStringList{"WAYLAND_DISPLAY=wayland-0"} << true << "";
        QTest::newRow("xcb asked, no DISPLAY")
            << QStringList{"QT_QPA_PLATFORM=xcb", "WAYLAND_DISPLAY=wayland-0"} << true << "DISPLAY is not set";
        // DISPLAY is set, yet the plugin is still reported: a platform asked for by name is judged
        // alone, with no falling back to X.
        QTest::newRow("wayland asked, no plugin")
            << QStringList{"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=wayland-0", "DISPLAY=:0"} << false
            << "qt6-wayland";
        QTest::newRow("offscreen needs no display") << QStringList{"QT_QPA_PLATFORM=offscreen"} << false << "";
    }
    void namesWhatIsMissingWhenNoWindowCanOpen()
    {
        QFETCH(QStringList, variables);
        QFETCH(bool, waylandInstalled);
        QFETCH(QString, named);
        QProcessEnvironment environment;
        for (const QString& variable : variables)
            environment.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
        // Stays empty when waylandInstalled is false, and is deleted with its contents when the
        // test function returns.
        QTemporaryDir plugins;
        if (waylandInstalled) {
            // Opening for writing creates the file, and nothing is written to it, so the plugin
            // has to be recognised without reading its contents.
            QFile plugin(plugins.filePath(QStringLiteral("libqwayland-generic.so")));
            QVERIFY(plugin.open(QIODevice::WriteOnly));
        }
        const QString reason = NoDisplayReason(environment, plugins.path());
        if (named.isEmpty()) {
            QCOMPARE(reason, QString());
        } else {
            // The row gives only a part of the message, so the rest of the wording can change; on
            // failure the whole reason is printed.
            QVERIFY2(reason.startsWith(QLatin1String("Veltrane: ")) && reason.contains(named), qPrintable(reason));
            QVERIFY(!reason.contains(QLatin1Char('\n')));
        }
    }
};

// Runs on a QCoreApplication, which loads no platform plugin, so these tests need no display
// themselves.
QTEST_GUILESS_MAIN(TestQtPlatformChoice)
#include "test_qtplatformchoice.moc"
