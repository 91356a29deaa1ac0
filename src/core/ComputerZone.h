#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

class ComputerClock;

// The computer's own time zone at a moment: its name and its offset from UTC then.
struct ComputerZone {
    QString name; // "Europe/Berlin"; empty when it is not known
    int offsetSeconds = 0;
};
ComputerZone ComputerZoneOf(const ComputerClock& clock);

// Whether the zone of that name keeps North American daylight dates: one of the
// United States, Canada or Mexico (their own rules, such as Arizona's, included).
bool IsNorthAmericanZone(const QString& name);

// Whether daylight time is in force at that instant in the operator's zone Zone by
// its own North American rule (UTC has none); nothing when the time zone data lacks it.
std::optional<bool> NorthAmericanDaylight(int Zone, const QDateTime& instant);

// The notice when the computer's offset from UTC can be neither Zone's standard nor
// its daylight offset, so that the clocks, which count from the computer's, would be
// wrong; empty when it can be.
QString ZoneMismatchNotice(const ComputerZone& computer, int Zone);

// Tells, at start-up and at each look after, whether the computer's zone fits the
// operator's: a notice once for each computer zone and operator's zone that do not.
class ZoneCheck {
public:
    // The notice to show now; empty when there is none to show, and while the
    // computer's zone is not known.
    QString Look(const ComputerZone& computer, int Zone);

private:
    struct Seen {
        QString name;
        int Zone = 0;
        bool fits = true;
        bool operator==(const Seen&) const = default;
    };
    std::optional<Seen> last_;
};
