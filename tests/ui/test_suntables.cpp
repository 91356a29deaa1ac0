#include "support/TestEnvironment.h"
#include "ui/frmMain.h"
#include "ui/frmSSTables.h"
#include "ui/frmView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

namespace {

const QString TableFile = QStringLiteral("VeltraneTable.rtf");

QByteArray TableFileText()
{
    QFile file(TableFile);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct Tables {
    Tables()
    {
        env.store.Write("General", "Zone", "4");
        env.store.Write("General", "DayLight", "1");
        env.store.Write("Sun", "LatDeg", "45");
        env.store.Write("Sun", "LatMin", "30");
        env.store.Write("Sun", "LongDeg", "95");
        env.store.Write("Sun", "LongMin", "15");
        window = env.LoadMainWindow();
        window->show();
        Control<QPushButton>(window.get(), "cmdTables")->click();
        dialog = Control<frmSSTables>(window.get(), QStringLiteral("frmSSTables"));
    }

    void Set(const char* field, const QString& text) const { Control<QLineEdit>(dialog, QLatin1String(field))->setText(text); }
    void Calculate() const { Click(dialog, "cmdCalculate"); }
    frmView* View() const { return window->findChild<frmView*>(QStringLiteral("frmView")); }

    TestEnvironment env;
    std::unique_ptr<frmMain> window;
    frmSSTables* dialog = nullptr;
};

} // namespace

class TestSunTables : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { PinLocale(); }

    void loadsTheStoredPlace()
    {
        Tables t;
        QVERIFY(t.dialog->isVisible());
        QVERIFY(t.dialog->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(t.dialog->windowTitle(), QStringLiteral("Sunrise/Sunset Tables"));
        QCOMPARE(t.dialog->txtLabel->text(), QStringLiteral("Local"));
        QCOMPARE(t.dialog->edtLat->text(), QStringLiteral("45"));
        QCOMPARE(t.dialog->edtLatMinutes->text(), QStringLiteral("30"));
        QCOMPARE(t.dialog->edtLong->text(), QStringLiteral("95"));
        QCOMPARE(t.dialog->edtLongMinutes->text(), QStringLiteral("15"));
        QVERIFY(t.dialog->chkDayLight->isChecked());
        QCOMPARE(t.dialog->cboTimeZone->count(), 6);
        QCOMPARE(t.dialog->cboTimeZone->currentText(), QStringLiteral("(GMT -5 hrs) Eastern Time"));
        QCOMPARE(t.dialog->cboYear->count(), 13);
        QCOMPARE(t.dialog->cboYear->itemText(12), QStringLiteral("2010"));
        QCOMPARE(t.dialog->cboYear->currentText(), QStringLiteral("1998"));
    }

    void calculateWritesAndShowsTheTable_data()
    {
        QTest::addColumn<int>("zone");
        QTest::addColumn<bool>("dayLight");
        QTest::addColumn<QByteArray>("yearLine");
        QTest::newRow("Eastern daylight") << 4 << true << QByteArray("\\par Year =  1998   All times are: EDT\r\n");
        QTest::newRow("Eastern standard") << 4 << false << QByteArray("\\par Year =  1998   All times are: EST/CDT\r\n");
        QTest::newRow("UTC") << 5 << false << QByteArray("\\par Year =  1998   All times are: GMT\r\n");
        QTest::newRow("UTC with daylight time: no label") << 5 << true << QByteArray("\\par Year =  1998   All times are: \r\n");
    }

    void calculateWritesAndShowsTheTable()
    {
        QFETCH(int, zone);
        QFETCH(bool, dayLight);
        QFETCH(QByteArray, yearLine);
        Tables t;
        t.dialog->cboTimeZone->setCurrentIndex(zone);
        t.dialog->chkDayLight->setChecked(dayLight);
        t.Calculate();
        QVERIFY(t.env.messages.Shown().isEmpty());
        QVERIFY(TableFileText().contains(yearLine));
        frmView* view = t.View();
        QVERIFY(view && view->isVisible());
        QVERIFY(view->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(view->rtxtView->toPlainText().startsWith(QStringLiteral("Sunrise/Sunset Table for: Local")));
        QVERIFY(view->rtxtView->toPlainText().contains(QStringLiteral("12/31")));
    }

    void refusesBadInput_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("latitude 19") << "edtLat" << "19"
            << "There is an error in the coordinates you entered: \r\r - Latitude degrees must be between 20 and 80\r";
        QTest::newRow("longitude minutes 60") << "edtLongMinutes" << "60"
            << "There is an error in the coordinates you entered: \r\r - Longitude minutes must be between 0 and 59\r";
        QTest::newRow("empty minutes") << "edtLatMinutes" << ""
            << "There is an error in the coordinates you entered: \r\r - Every coordinate needs a number: 0 for no minutes\r";
        QTest::newRow("three-digit year") << "cboYear" << "203" << "The year must be four digits, for example 2004.";
    }

    void refusesBadInput()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        Tables t;
        QFile old(TableFile);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an earlier table");
        old.close();
        if (field == QLatin1String("cboYear"))
            t.dialog->cboYear->setEditText(text);
        else
            t.Set(field.toLatin1(), text);
        t.Calculate();
        QCOMPARE(t.env.messages.Shown().size(), 1);
        QCOMPARE(t.env.messages.Shown().first().text, message);
        QCOMPARE(t.env.messages.Shown().first().buttons, MessageButtons::Ok);
        QCOMPARE(TableFileText(), QByteArray("an earlier table"));
        QVERIFY(!t.View());
    }

    void aTypedYearIsAccepted()
    {
        Tables t;
        t.dialog->cboYear->setEditText(QStringLiteral("2031"));
        t.Calculate();
        QVERIFY(t.env.messages.Shown().isEmpty());
        QVERIFY(TableFileText().contains("\\par Year =  2031   All times are: EDT\r\n"));
    }

    void anOpenViewReloadsAndOutlivesTheDialog()
    {
        Tables t;
        t.Calculate();
        frmView* view = t.View();
        QVERIFY(view);
        t.Set("txtLabel", QStringLiteral("Depot {7}"));
        t.Calculate();
        QCOMPARE(t.window->findChildren<frmView*>().size(), 1);
        QVERIFY(view->rtxtView->toPlainText().startsWith(QStringLiteral("Sunrise/Sunset Table for: Depot {7}")));
        Click(t.dialog, "cmdClose");
        QTRY_VERIFY(!t.window->findChild<frmSSTables*>());
        QVERIFY(view->isVisible());
        Click(view, "cmdClose");
        QTRY_VERIFY(!t.View());
    }
};

QTEST_MAIN(TestSunTables)
#include "test_suntables.moc"
