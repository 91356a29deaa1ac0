#include "platform/dialogs/TextHelpViewer.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include <sys/stat.h>

class TestTextHelpViewer : public QObject {
    Q_OBJECT
private slots:
    // Whatever lies at the help file's name, the viewer shows at once what it can.
    void showsTheHelpOrWhyNot_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("shown");
        QTest::newRow("the help") << "help"
                                  << "Setting an alarm";
        QTest::newRow("a named pipe") << "pipe"
                                      << "6 - No such device or address: it is a named pipe, not a file";
        QTest::newRow("larger than a megabyte") << "large"
                                                << "27 - File too large";
        QTest::newRow("missing") << "missing"
                                 << "2 - No such file or directory";
    }
    void showsTheHelpOrWhyNot()
    {
        QFETCH(QString, kind);
        QFETCH(QString, shown);
        QTemporaryDir folder;
        const QString help = folder.filePath("Veltrane.HLP");
        if (kind == "pipe") {
            QCOMPARE(::mkfifo(QFile::encodeName(help).constData(), 0600), 0);
        } else if (kind != "missing") {
            QFile file(help);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("<h1>Setting an alarm</h1>");
            if (kind == "large")
                file.write(QByteArray(1024 * 1024, ' '));
        }
        TextHelpViewer viewer;
        viewer.ShowContents(help); // never waits on the pipe, never lays out a huge file
        auto* window = qobject_cast<QTextBrowser*>([] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("HelpViewer"))
                    return w;
            return static_cast<QWidget*>(nullptr);
        }());
        QVERIFY(window);
        const QString text = window->toPlainText();
        QVERIFY2(text.contains(shown), qPrintable(text));
        if (kind != "help")
            QVERIFY(text.contains(help));
    }
};

QTEST_MAIN(TestTextHelpViewer)
#include "test_texthelpviewer.moc"
