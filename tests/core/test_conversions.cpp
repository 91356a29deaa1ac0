/*
 * Checks how stored texts become numbers, truth values and font sizes. Each conversion returns an
 * optional, and a text that cannot be converted gives no value instead of a zero, so callers can
 * tell "0" from garbage. The tables therefore carry a converts column beside the value, which
 * counts only when converts is true. Point sizes are also written back as text.
 */
#include "core/Conversions.h"

#include <QTest>

using namespace Conversions;

class TestConversions : public QObject {
    Q_OBJECT
private slots:
    void int16_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("converts");
        QTest::addColumn<int>("value");
        QTest::newRow("plain") << "24" << true << 24;
        QTest::newRow("negative") << "-1" << true << -1;
        QTest::newRow("blanks around") << " 7 " << true << 7;
        // A fraction is accepted and rounded to the nearest whole number, not cut off: 9.75 gives
        // 10.
        QTest::newRow("fraction rounds") << "9.75" << true << 10;
        // A half goes to the even neighbour, so 2.5 gives 2 while 3.5 gives 4. Rounding halves up
        // would give 3 here.
        QTest::newRow("half to even down") << "2.5" << true << 2;
        QTest::newRow("half to even up") << "3.5" << true << 4;
        QTest::newRow("largest") << "32767" << true << 32767;
        // One past the largest 16-bit value. It has to be refused, not wrapped to -32768.
        QTest::newRow("too large") << "32768" << false << 0;
        QTest::newRow("too small") << "-32769" << false << 0;
        QTest::newRow("letters") << "abc" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("trailing garbage") << "12x" << false << 0;
        // QString's own number reading accepts "inf", so the range has to be checked before
        // anything is turned into an integer.
        QTest::newRow("infinite") << "inf" << false << 0;
    }
    void int16()
    {
        QFETCH(QString, text);
        QFETCH(bool, converts);
        QFETCH(int, value);
        const std::optional<std::int16_t> result = ToInt16(text);
        QCOMPARE(result.has_value(), converts);
        // Reading an empty optional is undefined, so refused rows stop at the check above. The
        // cast gives both sides of QCOMPARE the same type.
        if (converts)
            QCOMPARE(int(*result), value);
    }

    void int32Range()
    {
        QCOMPARE(ToInt32(QStringLiteral("16777215")), std::optional<std::int32_t>(16777215));
        // Written as a subtraction because 2147483648 does not fit an int, so the lowest value
        // cannot be a plain negated int literal.
        QCOMPARE(ToInt32(QStringLiteral("-2147483648")), std::optional<std::int32_t>(-2147483647 - 1));
        QVERIFY(!ToInt32(QStringLiteral("2147483648")).has_value());
    }

    void boolean_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("converts");
        QTest::addColumn<bool>("value");
        QTest::newRow("True") << "True" << true << true;
        QTest::newRow("false lower case") << "false" << true << false;
        QTest::newRow("TRUE upper case") << "TRUE" << true << true;
        QTest::newRow("zero") << "0" << true << false;
        // Numbers count as true unless they are 0, so -1 and 5 are both true. Words other than
        // true and false are refused, "yes" included.
        QTest::newRow("minus one") << "-1" << true << true;
        QTest::newRow("any number") << "5" << true << true;
        QTest::newRow("word") << "yes" << false << false;
        QTest::newRow("empty") << "" << false << false;
    }
    void boolean()
    {
        QFETCH(QString, text);
        QFETCH(bool, converts);
        QFETCH(bool, value);
        const std::optional<bool> result = ToBoolean(text);
        QCOMPARE(result.has_value(), converts);
        if (converts)
            QCOMPARE(*result, value);
    }

    void pointSize_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("converts");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("written");
        QTest::newRow("whole") << "16" << true << 16.0 << "16";
        QTest::newRow("fraction") << "9.75" << true << 9.75 << "9.75";
        // Only the value survives, not the spelling: "12.50" is read as 12.5 and written as
        // "12.5".
        QTest::newRow("trailing zeros") << "12.50" << true << 12.5 << "12.5";
        // A size has to be greater than 0, so a readable 0 or -3 is refused just like letters.
        QTest::newRow("zero") << "0" << false << 0.0 << "";
        QTest::newRow("negative") << "-3" << false << 0.0 << "";
        QTest::newRow("letters") << "big" << false << 0.0 << "";
    }
    void pointSize()
    {
        QFETCH(QString, text);
        QFETCH(bool, converts);
        QFETCH(double, value);
        QFETCH(QString, written);
        const std::optional<double> result = ToPointSize(text);
        QCOMPARE(result.has_value(), converts);
        // A refused text has no value to compare or to write back.
        if (!converts)
            return;
        QCOMPARE(*result, value);
        QCOMPARE(FromPointSize(*result), written);
    }
};

QTEST_GUILESS_MAIN(TestConversions)
#include "test_conversions.moc"
