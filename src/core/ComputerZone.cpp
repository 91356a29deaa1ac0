/*
 * Sets the computer's own zone against the North American one the operator chose. ComputerZoneOf
 * takes the name and offset, ZoneMismatchNotice judges the offset alone, and ZoneCheck keeps the
 * last finding so that a notice is not repeated at each look. The daylight functions go by zone
 * name and time zone data instead, and serve to decide whether daylight time is in force.
 */
#include "core/ComputerZone.h"

#include "core/ZoneTable.h"
#include "platform/clock/ComputerClock.h"

#include <QLocale>
#include <QTimeZone>

#include <cstdlib>

#include <array>

namespace {

// A zone of the time zone data that keeps each North American row's rule.
constexpr std::array<const char*, ZoneCount> RuleZones = {
    "America/Anchorage", "America/Los_Angeles", "America/Denver", "America/Chicago", "America/New_York", nullptr,
};

// The sign is written apart from the absolute value, so the minutes never carry one: -12600
// seconds are 210 minutes, "UTC-3:30". Whole hours show no minutes.
QString OffsetText(int seconds)
{
    const int minutes = std::abs(seconds) / 60;
    QString text = QStringLiteral("UTC") + (seconds < 0 ? u'-' : u'+') + QString::number(minutes / 60);
    if (minutes % 60 != 0)
        text += QStringLiteral(":%1").arg(minutes % 60, 2, 10, QLatin1Char('0'));
    return text;
}

} // namespace

ComputerZone ComputerZoneOf(const ComputerClock& clock) { return {clock.ZoneName(), clock.Now().offsetFromUtc()}; }

bool IsNorthAmericanZone(const QString& name)
{
    // The old names of the data and the POSIX rules carry no country.
    for (const char* prefix : {"US/", "Canada/", "Mexico/"})
        if (name.startsWith(QLatin1String(prefix)))
            return true;
    for (const char* rule : {"EST5EDT", "CST6CDT", "MST7MDT", "PST8PDT"})
        if (name == QLatin1String(rule))
            return true;
    // A name the time zone data does not know gives an invalid zone without a territory, and so
    // false.
    const QLocale::Territory territory = QTimeZone(name.toUtf8()).territory();
    return territory == QLocale::UnitedStates || territory == QLocale::Canada || territory == QLocale::Mexico;
}

std::optional<bool> NorthAmericanDaylight(int Zone, const QDateTime& instant)
{
    // UTC and an index outside the table get a definite no. The empty result is kept for missing
    // data, where FollowComputerDaylight falls back on the computer's answer.
    if (!IsZoneIndex(Zone) || !RuleZones.at(Zone))
        return false;
    const QTimeZone rule(RuleZones.at(Zone));
    if (!rule.isValid())
        return std::nullopt;
    return rule.isDaylightTime(instant);
}

QString ZoneMismatchNotice(const ComputerZone& computer, int Zone)
{
    if (!IsZoneIndex(Zone))
        return QString();
    const ZoneRow& row = ZoneTable.at(Zone);
    const int standard = row.offset * 3600;
    // Offset -5 allows -18000 and -14400 seconds, and either is accepted in any season. Without
    // daylight time both are equal, and the notice names one.
    const int daylight = standard + DaylightHours(row.offset, true) * 3600;
    if (computer.offsetSeconds == standard || computer.offsetSeconds == daylight)
        return QString();
    const QString offsets = daylight == standard ? OffsetText(standard)
                                                 : OffsetText(standard) + QStringLiteral(" or ") + OffsetText(daylight);
    return QStringLiteral("The computer's clock is on %1 time (%2); %3 Time is %4: the clocks would be wrong")
        .arg(computer.name, OffsetText(computer.offsetSeconds), QLatin1String(row.name), offsets);
}

QString ZoneCheck::Look(const ComputerZone& computer, int Zone)
{
    // last_ stays as it was, so a zone unknown for a while does not bring the same notice back.
    if (computer.name.isEmpty())
        return QString();
    const QString notice = ZoneMismatchNotice(computer, Zone);
    // A fit is remembered too, so a mismatch that goes away and returns is told again.
    const Seen seen{computer.name, Zone, notice.isEmpty()};
    if (last_ == seen)
        return QString();
    last_ = seen;
    return notice;
}
