/*
 * Exercises the window that picks a printer, first by reading its texts, lists and flags directly,
 * then through ChoosePrinter, which opens it and returns whether to go on. AnswerPrinterSetup has
 * to be called before ChoosePrinter, because that call returns only once the window has been
 * answered. The outcome is then read from a RecordingPrinter built afresh in each test, so no
 * choice carries over.
 */
#include "support/PrintTesting.h"
#include "support/RecordingPrinter.h"
#include "support/TestEnvironment.h"
#include "ui/logbook/frmPrinterSetup.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

// Keeps the order of the rows, so comparing the result checks order as well as content.
QStringList Items(QListWidget* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}

} // namespace

class TestPrinterSetup : public QObject {
    Q_OBJECT
private slots:
    void listsThePrintersAndChoosesNone()
    {
        RecordingPrinter printer;
        frmPrinterSetup dialog(printer.Printers(), printer.CurrentPrinter());
        QCOMPARE(dialog.objectName(), QStringLiteral("frmPrinterSetup"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Select Printer"));
        QCOMPARE(Control<QGroupBox>(&dialog, "lblPrinter")->title(), QStringLiteral("Printer:"));
        QCOMPARE(Control<QLabel>(&dialog, "lblName")->text(), QStringLiteral("&Name:"));
        QCOMPARE(Control<QPushButton>(&dialog, "cmdOK")->text(), QStringLiteral("O&K"));
        QCOMPARE(Control<QPushButton>(&dialog, "cmdCancel")->text(), QStringLiteral("&Cancel"));
        auto* list = Control<QComboBox>(&dialog, "cmbPrinters");
        // -1 is Qt's index for no selection, the state in which a combo box displays its
        // placeholder.
        QCOMPARE(list->currentIndex(), -1);
        QCOMPARE(list->placeholderText(), QStringLiteral("Printers Available"));
        QCOMPARE(list->toolTip(), QStringLiteral("Current printer: Front Desk"));
        QStringList names;
        for (int i = 0; i < list->count(); ++i)
            names << list->itemText(i);
        QCOMPARE(names, (QStringList{"Front Desk", "Shift Office", "Print to PDF File"}));
        // The three lists run parallel to the combo box: row 1 of each belongs to "Shift Office",
        // with "Generic PCL Laser" and "Second floor".
        QCOMPARE(Items(Control<QListWidget>(&dialog, "lstDeviceName")), names);
        QCOMPARE(Items(Control<QListWidget>(&dialog, "lstDriverName")),
                 (QStringList{"Generic PostScript Printer", "Generic PCL Laser", "PDF"}));
        QCOMPARE(Items(Control<QListWidget>(&dialog, "lstPort")),
                 (QStringList{"Dispatch room", "Second floor", "File"}));
        // Children of a window not yet shown report isVisible() as false, so without this the
        // check below would pass for any list.
        dialog.show();
        for (const char* hidden : {"lstDeviceName", "lstDriverName", "lstPort"})
            QVERIFY(!Control(&dialog, hidden)->isVisible());
        QVERIFY(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(!dialog.isModal()); // it holds only the window it is opened from: the ringing ones stay answerable
        QVERIFY(!dialog.canceled);
        QCOMPARE(dialog.ChosenPrinter(), QString());
    }

    void choosingAndLeaving_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("goOn");
        QTest::addColumn<QString>("current");
        QTest::newRow("OK with none chosen keeps the current printer") << "" << true << true << "Front Desk";
        QTest::newRow("OK with a printer chosen") << "Shift Office" << true << true << "Shift Office";
        QTest::newRow("OK with the file entry") << "Print to PDF File" << true << true << "Print to PDF File";
        QTest::newRow("Cancel with none chosen") << "" << false << false << "Front Desk";
        // Cancel stops the caller but does not undo the choice: ChoosePrinter returns false, yet
        // the current printer has moved from "Front Desk" to "Shift Office".
        QTest::newRow("Cancel keeps the choice for later") << "Shift Office" << false << false << "Shift Office";
    }
    void choosingAndLeaving()
    {
        QFETCH(QString, chosen);
        QFETCH(bool, ok);
        QFETCH(bool, goOn);
        QFETCH(QString, current);
        RecordingPrinter printer;
        AnswerPrinterSetup(chosen, ok);
        QCOMPARE(ChoosePrinter(printer, nullptr), goOn);
        QCOMPARE(printer.CurrentPrinter(), current);
        QVERIFY(!QApplication::activeModalWidget());
    }

    void closeBoxCancels()
    {
        RecordingPrinter printer;
        bool canceledSeen = false;
        AnswerPrinterSetup([&](frmPrinterSetup& dialog) {
            QTest::keyClick(&dialog, Qt::Key_Escape);
            // Copied while the window is open, since the reference is only given to this callback
            // and the flag is checked after ChoosePrinter has returned.
            canceledSeen = dialog.canceled;
        });
        QVERIFY(!ChoosePrinter(printer, nullptr));
        QVERIFY(canceledSeen);
    }
};

QTEST_MAIN(TestPrinterSetup)
#include "test_printersetup.moc"
