#include "core/Colours.h"

#include <QTest>

// The program's colours: how they are said to a screen reader.
class TestColours : public QObject {
    Q_OBJECT
private slots:
    void aColourIsSaidInWords_data()
    {
        QTest::addColumn<int>("colour");
        QTest::addColumn<QString>("words");
        QTest::newRow("white") << White << "white (red 255, green 255, blue 255)";
        QTest::newRow("the clock's yellow") << Yellow << "yellow (red 255, green 255, blue 0)";
        QTest::newRow("the stored default background") << 1 << "close to black (red 1, green 0, blue 0)";
        QTest::newRow("a dark blue") << 120 * 65536 << "close to navy (red 0, green 0, blue 120)";
        QTest::newRow("the Clock Sync green") << SyncGreen << "light green (red 192, green 255, blue 192)";
    }
    void aColourIsSaidInWords()
    {
        QFETCH(int, colour);
        QFETCH(QString, words);
        QCOMPARE(ColourWords(colour), words);
    }
};

QTEST_MAIN(TestColours)
#include "test_colours.moc"
