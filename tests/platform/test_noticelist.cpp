/*
 * Checks how repeated notices are gathered into counted entries and how an entry is put into
 * words. Most tests feed a fresh list with notices at fixed times and look at its entries; the
 * last builds entries by hand and checks only their text. No clock is read here: the times come in
 * as arguments, and so does the day that decides whether an entry shows a date.
 */
#include "platform/dialogs/NoticeList.h"
#include "support/TestEnvironment.h"

#include <QTest>

// Lets these structs be stored in a QVariant, which the columns of the data tables below need.
Q_DECLARE_METATYPE(MessageBoxRequest)
Q_DECLARE_METATYPE(GatheredNotice)

namespace {

// Stands for today in the entry texts, so the expected strings hold on whatever day the tests run.
const QDate Day(2026, 3, 9);

QDateTime At(int h, int m, int s, QDate day = Day) { return QDateTime(day, QTime(h, m, s)); }

MessageBoxRequest Notice(const QString& text, MessageIcon icon = MessageIcon::None)
{
    return {ProgramTitle(), text, MessageButtons::Ok, icon};
}

} // namespace

class TestNoticeList : public QObject {
    Q_OBJECT
private slots:
    // Pinned before the first test, since one expected entry spells out a month ("Mar 8").
    void initTestCase() { PinLocale(); }

    // The same notice again is counted with its last time; another is listed after it.
    void theSameNoticeIsCountedNotListedAgain()
    {
        NoticeList list;
        // Add answers true when the notice got an entry of its own and false when it was only
        // counted into one already there.
        QVERIFY(list.Add(Notice("Error writing to the logbook"), At(6, 1, 0)));
        QVERIFY(list.Add(Notice("Error saving the settings"), At(6, 1, 2)));
        QVERIFY(!list.Add(Notice("Error writing to the logbook"), At(6, 2, 0)));
        QVERIFY(!list.Add(Notice("Error writing to the logbook"), At(6, 3, 0)));

        QCOMPARE(list.Notices().size(), 2);
        // The first of the three sets the start (06:01:00) and the latest sets the end (06:03:00);
        // the other notice in between does not break the count.
        const GatheredNotice& first = list.Notices()[0];
        QCOMPARE(first.text, QStringLiteral("Error writing to the logbook"));
        QCOMPARE(first.count, 3);
        QCOMPARE(first.first, At(6, 1, 0));
        QCOMPARE(first.last, At(6, 3, 0));
        QCOMPARE(list.Notices()[1].count, 1);
    }

    // A notice is the same only in title, text and icon alike.
    void sameness_data()
    {
        QTest::addColumn<MessageBoxRequest>("second");
        QTest::addColumn<bool>("counted");
        const MessageBoxRequest first = Notice("Sound turned off", MessageIcon::Warning);
        QTest::newRow("all alike") << first << true;
        // Notice always fills in the program's title, so a different title has to be set on a
        // copy.
        MessageBoxRequest title = first;
        title.title = QStringLiteral("Exit Veltrane");
        QTest::newRow("another title") << title << false;
        QTest::newRow("another icon") << Notice("Sound turned off", MessageIcon::Critical) << false;
        QTest::newRow("another text") << Notice("Sound turned off.", MessageIcon::Warning) << false;
    }
    void sameness()
    {
        QFETCH(MessageBoxRequest, second);
        QFETCH(bool, counted);
        NoticeList list;
        list.Add(Notice("Sound turned off", MessageIcon::Warning), At(9, 0, 0));
        // Both signs of sameness must agree: a counted notice returns false and leaves one entry,
        // a different one returns true and makes two.
        QCOMPARE(list.Add(second, At(9, 0, 1)), !counted);
        QCOMPARE(list.Notices().size(), counted ? 1 : 2);
    }

    // Read and acknowledged: the list starts afresh, and a notice given again is new.
    void clearStartsAfresh()
    {
        NoticeList list;
        list.Add(Notice("a"), At(9, 0, 0));
        list.Add(Notice("a"), At(9, 0, 1));
        list.Clear();
        QVERIFY(list.IsEmpty());
        QVERIFY(list.Add(Notice("a"), At(9, 5, 0)));
        QCOMPARE(list.Notices().first().count, 1);
        QCOMPARE(list.Notices().first().first, At(9, 5, 0));
    }

    // However many different notices come while nobody reads them, the list keeps the latest
    // and counts those that gave way.
    void aLongListKeepsTheLatest()
    {
        // The oldest entry stands for two notices. MaxListed more, all different, make one entry
        // too many, so the oldest gives way. LeftOut is then 2 and not 1: it counts the notices
        // lost, not the entries.
        NoticeList list;
        list.Add(Notice("the oldest"), At(0, 0, 0));
        list.Add(Notice("the oldest"), At(0, 0, 1));
        for (int i = 1; i <= NoticeList::MaxListed; ++i)
            list.Add(Notice(QStringLiteral("notice %1").arg(i)), At(1, 0, 0).addSecs(i));
        QCOMPARE(list.Notices().size(), NoticeList::MaxListed);
        QCOMPARE(list.LeftOut(), 2);
        QCOMPARE(list.Notices().first().text, QStringLiteral("notice 1"));
        QCOMPARE(list.Notices().last().text, QStringLiteral("notice %1").arg(NoticeList::MaxListed));
        list.Clear();
        QCOMPARE(list.LeftOut(), 0);
    }

    // A lone carriage return becomes one line break, so "\r\r" gives an empty line, while "\r\n"
    // counts as a single break. The closing line with the count appears only above one. A date is
    // put before the first time only when it is not today's: 23:59 on the day before reads "Mar 8
    // 23:59:00", while the last time, 00:01 today, stays without one.
    void entryText_data()
    {
        QTest::addColumn<GatheredNotice>("notice");
        QTest::addColumn<QString>("entry");
        QTest::newRow("once, today") << GatheredNotice{"Veltrane",
                                                       "Error writing to the logbook\r\r28 - No space left on device",
                                                       MessageIcon::None,
                                                       At(6, 1, 0),
                                                       At(6, 1, 0),
                                                       1}
                                     << "06:01:00  Error writing to the logbook\n\n28 - No space left on device";
        QTest::newRow("three times") << GatheredNotice{"Veltrane",        "Error saving the settings",
                                                       MessageIcon::None, At(6, 15, 0),
                                                       At(6, 45, 0),      3}
                                     << "06:15:00  Error saving the settings\n(3 times, the last at 06:45:00)";
        QTest::newRow("first the day before")
            << GatheredNotice{"Veltrane", "a\r\nb", MessageIcon::None, At(23, 59, 0, Day.addDays(-1)), At(0, 1, 0), 2}
            << "Mar 8 23:59:00  a\nb\n(2 times, the last at 00:01:00)";
    }
    void entryText()
    {
        QFETCH(GatheredNotice, notice);
        QFETCH(QString, entry);
        QCOMPARE(NoticeEntryText(notice, Day), entry);
    }
};

QTEST_MAIN(TestNoticeList)
#include "test_noticelist.moc"
