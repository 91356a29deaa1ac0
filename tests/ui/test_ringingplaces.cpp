/*
 * Checks the top left corners that RingingPlaces hands out for windows of one size on a screen
 * area. One test holds for any layout, asking that windows lie wholly inside and share no corner;
 * the others pin exact corners, a grid filled row by row and then begun again, shifted by the step
 * of 25.
 */
#include "ui/alarms/RingingPlaces.h"

#include <QSet>
#include <QTest>

class TestRingingPlaces : public QObject {
    Q_OBJECT
private slots:
    void everyWindowInViewAndNoneOnAnother_data()
    {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<int>("count");
        QTest::newRow("1024x768, 13 windows") << QRect(0, 0, 1024, 768) << 13;
        // The area starts at y = 24, so places counted from the screen's corner instead of the
        // area's would fail.
        QTest::newRow("800x600 with a panel on top, 13 windows") << QRect(0, 24, 800, 576) << 13;
        QTest::newRow("800x600, all 30") << QRect(0, 0, 800, 600) << 30;
        QTest::newRow("640x480, all 30") << QRect(0, 0, 640, 480) << 30;
        QTest::newRow("second screen to the right") << QRect(1920, 0, 1280, 1024) << 30;
    }
    void everyWindowInViewAndNoneOnAnother()
    {
        QFETCH(QRect, area);
        QFETCH(int, count);
        const QSize window(332, 236);
        const QList<QPoint> places = RingingPlaces(count, window, area, 25);
        QCOMPARE(places.size(), count);
        QSet<QPair<int, int>> seen;
        for (const QPoint& place : places) {
            QVERIFY2(area.contains(QRect(place, window)),
                     qPrintable(QStringLiteral("%1,%2").arg(place.x()).arg(place.y())));
            // Only equal corners are refused; windows may overlap.
            QVERIFY(!seen.contains({place.x(), place.y()}));
            seen.insert({place.x(), place.y()});
        }
    }

    void theFirstSixFormTheGridWhereItFits()
    {
        const QSize window(332, 236);
        const QList<QPoint> places = RingingPlaces(7, window, QRect(0, 0, 1024, 768), 25);
        // Two columns by three rows, as 3 * 236 = 708 fits in 768; the seventh window starts over
        // at (25, 25).
        const QList<QPoint> grid{{0, 0}, {332, 0}, {0, 236}, {332, 236}, {0, 472}, {332, 472}, {25, 25}};
        QCOMPARE(places, grid);
    }

    void aScreenOfTwoRowsRepeatsAfterFour()
    {
        const QList<QPoint> places = RingingPlaces(5, QSize(332, 236), QRect(0, 0, 800, 600), 25);
        QCOMPARE(places.value(2), QPoint(0, 236));
        // Two rows take 472 of the 600 pixels and a third would need 708, so the grid holds four
        // and the fifth window is shifted.
        QCOMPARE(places.value(4), QPoint(25, 25));
    }
};

QTEST_GUILESS_MAIN(TestRingingPlaces)
#include "test_ringingplaces.moc"
