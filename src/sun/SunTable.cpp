/*
 * Lays out a year of sun times in two forms: rich text with two days to a row, and tab-separated
 * print lines with five. Both get their days from DayOf, which computes one date at a time, and
 * count them as offsets from 1 January. They differ in how days are spread over rows and in when a
 * sunset cell is left out.
 */
#include "sun/SunTable.h"

#include "core/RtfText.h"
#include "sun/SunTimes.h"

#include <QDate>

namespace {

// These two texts are compared with the computed sunrise to recognise days without a rise or set,
// so they must match the wording ComputeSunTimes returns exactly.
const QString DownAllDay = QStringLiteral("Down all day");
const QString UpAllDay = QStringLiteral("Up all day");

struct TableDay {
    QString date; // "m/d"
    SunTimes times;
};

TableDay DayOf(const SunTableRequest& r, QDate date)
{
    return {QStringLiteral("%1/%2").arg(date.month()).arg(date.day()),
            ComputeSunTimes(r.latDegrees, r.latMinutes, QStringLiteral("N"), r.longDegrees, r.longMinutes,
                            QStringLiteral("W"), r.zoneHours, date)};
}

// The year text starts with a blank, hence the trim. Text that is no number gives year 0, which
// QDate does not accept; the date is then invalid and its daysInYear() is 0.
QDate FirstDay(const SunTableRequest& r) { return QDate(r.yearText.trimmed().toInt(), 1, 1); }

// A blank (or the minus sign), the digits, a blank.
QByteArray DisplayNumber(int n) { return (n < 0 ? "-" : " ") + QByteArray::number(qAbs(n)) + ' '; }

QByteArray Ascii(const QString& text)
{
    QByteArray out;
    AppendRtfEscaped(out, text);
    return out;
}

// A null right means the row has no second day; a default TableDay then fills that half, so the
// row keeps its tabs.
QByteArray RowLine(const TableDay& left, const TableDay* right)
{
    const TableDay blank;
    const TableDay& r = right ? *right : blank;
    QByteArray line;
    // "Down all day" stands for both times: the sunset and its tab are left out, and the text is
    // set smaller, \fs counting half points.
    if (left.times.sunrise == DownAllDay) {
        line = "\\par\\f2\\fs8 " + Ascii(left.date) + "\\f0\\tab " + Ascii(left.times.sunrise);
    } else {
        line = "\\par\\pard\\plain\\f2\\fs10 " + Ascii(left.date) + "\\f0\\tab " + Ascii(left.times.sunrise) +
            "\\tab " + Ascii(left.times.sunset);
    }
    line += "\\f2\\tab " + Ascii(r.date) + "\\f0\\tab " + Ascii(r.times.sunrise) + "\\tab " + Ascii(r.times.sunset);
    return line + "\r\n";
}

QString PrintCell(const TableDay& day, bool dropSunsetWhenUp)
{
    QString cell = QStringLiteral("| ") + day.date + u'\t' + day.times.sunrise + u'\t';
    // A day that is down throughout never gets a sunset cell; one that is up throughout loses it
    // only when the caller asks. The dropped cell takes its tab with it, so later cells in the row
    // follow one tab sooner.
    const bool noSunset = day.times.sunrise == DownAllDay || (dropSunsetWhenUp && day.times.sunrise == UpAllDay);
    if (!noSunset)
        cell += day.times.sunset + u'\t';
    return cell;
}

} // namespace

QString SunZoneLabel(int zoneHours)
{
    // Most values name two zones because one zone's standard time equals its western neighbour's
    // daylight time: 5 is both EST and CDT.
    switch (zoneHours) {
    case 0:
        return QStringLiteral("GMT");
    case 4:
        return QStringLiteral("EDT");
    case 5:
        return QStringLiteral("EST/CDT");
    case 6:
        return QStringLiteral("CST/MDT");
    case 7:
        return QStringLiteral("MST/PDT");
    case 8:
        return QStringLiteral("PST/ADT");
    case 9:
        return QStringLiteral("AST/YST");
    case 10:
        return QStringLiteral("HST");
    case 11:
        return QStringLiteral("BST");
    default:
        return QString();
    }
}

QByteArray SunTableRtf(const SunTableRequest& r)
{
    QByteArray rtf = RtfFileHeader() + "Sunrise/Sunset Table for: " + Ascii(r.location) + "\r\n";
    rtf += "\\par Lat = " + DisplayNumber(r.latDegrees) + ':' + DisplayNumber(r.latMinutes) +
        "N   Long = " + DisplayNumber(r.longDegrees) + ':' + DisplayNumber(r.longMinutes) + "W\r\n";
    rtf += "\\par Year = " + Ascii(r.yearText) + "   All times are: " + Ascii(SunZoneLabel(r.zoneHours)) + "\r\n";
    rtf += "\\par \r\n";
    rtf += "\\par \\ul Date     Rise     Set     Date     Rise      Set    \\ul0\\f1\r\n";

    const QDate first = FirstDay(r);
    const int daysInYear = first.daysInYear();
    for (int blockStart = 0; blockStart < daysInYear;) {
        const int remaining = daysInYear - blockStart;
        // Rounding up puts the odd day on the left. In a 365-day year four full blocks take 320
        // days; the 45 left give 23 rows, with 23 days on the left and 22 on the right.
        const int rows = qMin(40, (remaining + 1) / 2);
        for (int row = 0; row < rows; ++row) {
            const TableDay left = DayOf(r, first.addDays(blockStart + row));
            // The right column starts where the left one ends, so the offset depends on this
            // block's own row count, not on 40.
            const int rightIndex = blockStart + rows + row;
            if (rightIndex < daysInYear) {
                const TableDay right = DayOf(r, first.addDays(rightIndex));
                rtf += RowLine(left, &right);
            } else {
                rtf += RowLine(left, nullptr);
            }
        }
        // After an odd remainder this passes the year's end by one, which still ends the loop. At
        // least one row is made while days remain, so it always advances.
        blockStart += 2 * rows;
    }
    rtf += "\\par }\r\n";
    return rtf;
}

std::optional<FileFailure> WriteSunTableFile(const SunTableRequest& request, const QString& fileName)
{
    return WriteWholeFile(fileName, SunTableRtf(request));
}

QStringList SunTablePrintLines(const SunTableRequest& r)
{
    QStringList lines;
    lines << QString();
    lines << QStringLiteral("Sunrise/Sunset Table for: ") + r.location + QStringLiteral("  Lat = ") +
            QString::number(r.latDegrees) + u':' + QString::number(r.latMinutes) + QStringLiteral("N   Long = ") +
            QString::number(r.longDegrees) + u':' + QString::number(r.longMinutes) + QStringLiteral("W   Year = ") +
            r.yearText + QStringLiteral("   All times are: ") + SunZoneLabel(r.zoneHours);
    lines << QString();
    // One heading plus four repeats match the five columns below.
    lines << QStringLiteral("Date\tRise\tSet") + QStringLiteral("\t Date\tRise\tSet").repeated(4);

    constexpr int Rows = 73;
    constexpr int Columns = 5;
    const QDate first = FirstDay(r);
    for (int row = 0; row < Rows; ++row) {
        QString line;
        // Days run down the columns: in a common year the first row holds offsets 0, 73, 146, 219
        // and 292, that is 1/1, 3/15, 5/27, 8/8 and 10/20. Only the second column asks for the
        // sunset to be dropped on days that are up throughout.
        for (int column = 0; column < Columns; ++column)
            line += PrintCell(DayOf(r, first.addDays(column * Rows + row)), column == 1);
        lines << line + QStringLiteral(" |");
    }
    // 73 times 5 is 365, so only a leap year has a day left, at offset 365. Four blank cells push
    // it into the fifth column.
    if (first.daysInYear() > Rows * Columns) {
        const TableDay blank;
        lines << PrintCell(blank, false).repeated(Columns - 1) +
                PrintCell(DayOf(r, first.addDays(Rows * Columns)), false) + QStringLiteral(" |");
    }
    return lines;
}
