/*
 * Checks that the program's colours can be told apart from what they are painted on and that they
 * are put into words correctly. Colours are plain integers throughout, packed by Rgb in the same
 * form as the program's own constants. The contrast measure is tested first against known ratios,
 * and the later tests then use it to judge text and focus frames on the program's backgrounds and
 * on a set of desktop window colours.
 */
#include "core/Colours.h"

#include <QTest>

namespace {

// Red is the lowest byte, then green, then blue: Rgb(49, 54, 59) is 49 + 13824 + 3866624 =
// 3880497. Each part has to lie between 0 and 255; a larger one would spill into the next colour.
constexpr int Rgb(int red, int green, int blue) { return red + 256 * green + 65536 * blue; }

// The window colours of common desktops, light and dark: Qt's own, KDE's, GNOME's.
const QList<std::pair<const char*, int>> LightWindows{{"Qt's window", Rgb(239, 239, 239)},
                                                      {"KDE's window", Rgb(239, 240, 241)},
                                                      {"GNOME's window", Rgb(246, 245, 244)},
                                                      {"white", White}};
// Kept apart from the light windows because the tables name their rows by list; the focus frame
// test joins both lists.
const QList<std::pair<const char*, int>> DarkWindows{{"a dark window", Rgb(53, 53, 53)},
                                                     {"KDE's dark window", Rgb(49, 54, 59)},
                                                     {"GNOME's dark window", Rgb(36, 36, 36)},
                                                     {"black", Black}};

} // namespace

// The program's colours: how well they stand out from what they are painted on,
// and how they are said to a screen reader.
class TestColours : public QObject {
    Q_OBJECT
private slots:
    void contrastIsMeasuredAsTheGuidelinesDo_data()
    {
        QTest::addColumn<int>("one");
        QTest::addColumn<int>("other");
        QTest::addColumn<double>("ratio");
        // The ratio is (lighter + 0.05) / (darker + 0.05) of the relative luminances, so white on
        // black is 1.05 / 0.05 = 21, the largest there is.
        QTest::newRow("black on white") << Black << White << 21.0;
        QTest::newRow("either way round") << White << Black << 21.0;
        QTest::newRow("the same colour") << SyncGreen << SyncGreen << 1.0;
        QTest::newRow("mid gray on white") << Rgb(119, 119, 119) << White << 4.48;
        // Pure red has a luminance of 0.2126, so the ratio is 1.05 / 0.2626, a little under 4.0
        // and within the tolerance.
        QTest::newRow("white on pure red") << White << Rgb(255, 0, 0) << 4.0;
    }
    void contrastIsMeasuredAsTheGuidelinesDo()
    {
        QFETCH(int, one);
        QFETCH(int, other);
        QFETCH(double, ratio);
        // The expected ratios are rounded to two decimals, hence the tolerance of 0.01. On a
        // failure the measured ratio is printed.
        QVERIFY2(qAbs(ContrastRatio(one, other) - ratio) < 0.01,
                 qPrintable(QString::number(ContrastRatio(one, other))));
    }

    // Every pair of colours the program paints, text on its background.
    void theProgramsTextStandsOut_data()
    {
        QTest::addColumn<int>("text");
        QTest::addColumn<int>("background");
        QTest::addColumn<double>("least");
        QTest::newRow("overdue, flashing, blinking: white on the alarm colour") << White << AlarmRed << TextContrast;
        QTest::newRow("Clock Sync achieved") << Black << SyncGreen << TextContrast;
        QTest::newRow("Clock Sync failed") << Black << SyncRed << TextContrast;
        QTest::newRow("the calculator's result") << Black << Yellow << TextContrast;
        QTest::newRow("the calculator's fields") << Black << White << TextContrast;
        // Large letters are readable at a lower contrast, so this row has its own limit.
        QTest::newRow("the splash's name, large") << SplashLightGreen << SplashGreen << LargeTextContrast;
        QTest::newRow("the splash's release") << White << SplashGreen << TextContrast;
        // The warning colour is not fixed: ReadableOn is handed both candidates and the window.
        // Its answer goes into the row, so the test judges the choice as well as the colours.
        for (const auto& [name, window] : LightWindows)
            QTest::addRow("a warning on %s", name)
                << ReadableOn(window, {AlarmTextOnLight, AlarmTextOnDark}) << window << TextContrast;
        for (const auto& [name, window] : DarkWindows)
            QTest::addRow("a warning on %s", name)
                << ReadableOn(window, {AlarmTextOnLight, AlarmTextOnDark}) << window << TextContrast;
    }
    void theProgramsTextStandsOut()
    {
        QFETCH(int, text);
        QFETCH(int, background);
        QFETCH(double, least);
        QVERIFY2(ContrastRatio(text, background) >= least,
                 qPrintable(QString::number(ContrastRatio(text, background))));
    }

    void theFocusFrameStandsOutFromEveryBackground_data()
    {
        QTest::addColumn<int>("background");
        for (const auto& [name, window] : LightWindows + DarkWindows)
            QTest::newRow(name) << window;
        // Two of the program's own backgrounds, which the desktop lists do not hold.
        QTest::newRow("the alarm colour") << AlarmRed;
        QTest::newRow("the Clock Sync red") << SyncRed;
    }
    void theFocusFrameStandsOutFromEveryBackground()
    {
        QFETCH(int, background);
        // The frame colour is derived from the background alone, so each background in the table
        // needs an answer that reaches FrameContrast.
        const int frame = FocusFrameOn(background);
        QVERIFY2(ContrastRatio(frame, background) >= FrameContrast,
                 qPrintable(QString::number(ContrastRatio(frame, background))));
    }

    void aColourIsSaidInWords_data()
    {
        QTest::addColumn<int>("colour");
        QTest::addColumn<QString>("words");
        QTest::newRow("white") << White << "white (red 255, green 255, blue 255)";
        QTest::newRow("the clock's yellow") << Yellow << "yellow (red 255, green 255, blue 0)";
        // The value 1 is red 1 with no green or blue. It is near a named colour but not equal to
        // it, so the words begin with "close to" and the exact parts follow.
        QTest::newRow("the stored default background") << 1 << "close to black (red 1, green 0, blue 0)";
        // Blue is the highest byte, so 120 * 65536 sets blue to 120 and leaves red and green at 0.
        QTest::newRow("a dark blue") << 120 * 65536 << "close to navy (red 0, green 0, blue 120)";
        // No "close to" here: this exact mixture has a name of its own.
        QTest::newRow("the Clock Sync green") << SyncGreen << "light green (red 192, green 255, blue 192)";
    }
    void aColourIsSaidInWords()
    {
        QFETCH(int, colour);
        QFETCH(QString, words);
        QCOMPARE(ColourWords(colour), words);
    }
};

QTEST_GUILESS_MAIN(TestColours)
#include "test_colours.moc"
