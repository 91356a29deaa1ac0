/*
 * Derives the displayed times from the computer's clock, a correction in minutes kept as text, and
 * the operator's zone. The overloads that take a clock read it once and pass the reading on, so a
 * caller that needs several values for one moment can read the time itself and use the others. A
 * correction that is not a number travels as an empty optional and ends as an empty text. The
 * daylight flag belongs to the caller, and FollowComputerDaylight changes it through its
 * reference.
 */
#include "core/ClockTime.h"

#include "core/ComputerZone.h"
#include "core/Conversions.h"
#include "platform/clock/ComputerClock.h"

#include <QLocale>
#include <QRegularExpression>

std::optional<QDateTime> ClockNow(const QDateTime& computerNow, const QString& InetMinOffset)
{
    const std::optional<std::int32_t> minutes = Conversions::ToInt32(InetMinOffset);
    if (!minutes)
        return std::nullopt;
    // Widened before multiplying: a 32-bit count of minutes times 60 can overflow 32 bits.
    return computerNow.addSecs(qint64(*minutes) * 60);
}

std::optional<QDateTime> ClockNow(const ComputerClock& clock, const QString& InetMinOffset)
{
    return ClockNow(clock.Now(), InetMinOffset);
}

QString ClockTimeText(const ComputerClock& clock, const QString& InetMinOffset)
{
    return ClockTimeText(clock.Now(), InetMinOffset);
}

QString ClockTimeText(const QDateTime& computerNow, const QString& InetMinOffset)
{
    const std::optional<QDateTime> now = ClockNow(computerNow, InetMinOffset);
    return now ? now->toString(QStringLiteral("HH:mm")) : QString();
}

std::optional<int> DisplayedMinuteOfDay(QTime computerTime, const QString& InetMinOffset)
{
    constexpr int MinutesPerDay = 24 * 60;
    const std::optional<std::int32_t> minutes = Conversions::ToInt32(InetMinOffset);
    if (!minutes)
        return std::nullopt;
    // The correction is cut to less than a day first, so the sum cannot overflow. It can still be
    // negative, which the next line mends: 00:10 moved by -30 gives -20, then 1420, or 23:40.
    const int shifted = (computerTime.hour() * 60 + computerTime.minute() + *minutes % MinutesPerDay) % MinutesPerDay;
    return (shifted + MinutesPerDay) % MinutesPerDay;
}

QString HourMinuteText(int hours, int minutes)
{
    return QStringLiteral("%1:%2").arg(hours, 2, 10, QLatin1Char('0')).arg(minutes, 2, 10, QLatin1Char('0'));
}

std::optional<QTime> TimeOfDay(const QString& hhnn)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{1,2}):(\\d{2})$"));
    const QRegularExpressionMatch match = form.match(hhnn.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    // The pattern checks only the digits; QTime rejects values out of range, such as 25:00 or
    // 12:60.
    const QTime time(match.captured(1).toInt(), match.captured(2).toInt());
    if (!time.isValid())
        return std::nullopt;
    return time;
}

std::array<QString, ZoneCount> ZoneClockTexts(QTime T, int Zone, bool DayLight)
{
    std::array<QString, ZoneCount> texts;
    const int local = ZoneTable.at(Zone).offset;
    for (int i = 0; i < ZoneCount; ++i)
        texts[i] = T.addSecs((ZoneTable[i].offset - local) * 3600).toString(QStringLiteral("HH:mm"));
    // Replaces the UTC text from the loop, because UTC does not shift with the other zones: 12:00
    // at offset -5 is 17:00 in UTC, or 16:00 in daylight time.
    texts[UtcZone] = T.addSecs((0 - local - DaylightHours(local, DayLight)) * 3600).toString(QStringLiteral("HH:mm"));
    return texts;
}

bool FollowComputerDaylight(bool AutoDayLight, int Zone, bool& DayLight, const ComputerClock& clock)
{
    if (!AutoDayLight)
        return false;
    const QDateTime computerNow = clock.Now();
    // The computer's own answer stands when its zone is unnamed or North American, or when the
    // time zone data lacks the operator's zone.
    bool inForce = computerNow.isDaylightTime();
    // A computer kept on European time, say, changes on dates that are not the zone's.
    if (const QString zone = clock.ZoneName(); !zone.isEmpty() && !IsNorthAmericanZone(zone))
        inForce = NorthAmericanDaylight(Zone, computerNow).value_or(inForce);
    // Returning false here makes true mean a real change, so repeated calls within one season
    // report nothing.
    if (inForce == DayLight)
        return false;
    DayLight = inForce;
    return true;
}

QString CaptionText(QDate computerDate, bool DayLight)
{
    const QString date = QLocale().toString(computerDate, QStringLiteral("dddd MMMM dd,yyyy "));
    return QStringLiteral("Veltrane --") + date +
        (DayLight ? QStringLiteral("[Daylight Time]") : QStringLiteral("[Standard Time]"));
}
