/*
 * Puts a help file, or something that is no readable help, at a path, asks TextHelpViewer to show
 * it, and reads the text out of the resulting window. The window is found among the application's
 * top-level widgets by its object name. Its text arrives some time after ShowContents returns, so
 * the checks poll while the event loop runs.
 */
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
            // Nothing opens the other end of the pipe, so a plain blocking open in the viewer
            // would hang the test.
            QCOMPARE(::mkfifo(QFile::encodeName(help).constData(), 0600), 0);
        } else if (kind != "missing") {
            // The file is closed, and so flushed, at the end of this block, before the viewer
            // reads it.
            QFile file(help);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("<h1>Setting an alarm</h1>");
            // The heading is 25 bytes, so with the padding the file has 1048601 bytes, just 25
            // over a megabyte.
            if (kind == "large")
                file.write(QByteArray(1024 * 1024, ' '));
        }
        TextHelpViewer viewer;
        viewer.ShowContents(help); // never waits on the pipe or for the file
        // Both returns must have the same type for the lambda's result to be deduced, hence the
        // cast of the null pointer. qobject_cast passes null through, and QVERIFY catches it.
        auto* window = qobject_cast<QTextBrowser*>([] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("HelpViewer"))
                    return w;
            return static_cast<QWidget*>(nullptr);
        }());
        QVERIFY(window);
        QTRY_VERIFY2(window->toPlainText().contains(shown), qPrintable(window->toPlainText())); // read beside the beat
        const QString text = window->toPlainText();
        // A failure text must also name the path that was tried.
        if (kind != "help")
            QVERIFY(text.contains(help));
    }

    // Asked again, the window comes forward with the help read anew.
    void shownAgainTheHelpIsReadAgain()
    {
        QTemporaryDir folder;
        const QString help = folder.filePath("Veltrane.HLP");
        // A failed QVERIFY in here leaves only the lambda, not the test. The file is closed on
        // return, so the viewer sees the whole text.
        const auto write = [&](const QByteArray& html) {
            QFile file(help);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(html);
        };
        write("<h1>First edition</h1>");
        TextHelpViewer viewer;
        viewer.ShowContents(help);
        QTextBrowser* window = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("HelpViewer"))
                window = qobject_cast<QTextBrowser*>(w);
        QVERIFY(window);
        QTRY_VERIFY(window->toPlainText().contains("First edition"));
        write("<h1>Second edition</h1>");
        viewer.ShowContents(help);
        // The pointer found after the first call is still used, so the viewer has to keep its
        // window and load the new text into it.
        QTRY_VERIFY(window->toPlainText().contains("Second edition"));
        viewer.ShowContents(help);
        QTRY_VERIFY(window->toPlainText().contains("Second edition"));
    }
};

QTEST_MAIN(TestTextHelpViewer)
#include "test_texthelpviewer.moc"
