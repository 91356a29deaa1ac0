#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// When the next automatic synchronisation is due: LastSync plus AutoSyncHrs
// hours; no value when LastSync does not read as a date and time.
std::optional<QDateTime> DueTime(const QString& LastSync, int AutoSyncHrs);

// The LastSync that puts the next attempt AutoSyncHrs hours less (60 - minutes)
// minutes after clockNow.
QString PostponedLastSync(const QDateTime& clockNow, int minutes);

// "hh:nn" of the due time, empty when there is none.
QString DueTimeText(const QString& LastSync, int AutoSyncHrs);

// How many minute boundaries lie between two moments (negative when to is earlier).
int MinuteBoundaries(const QDateTime& from, const QDateTime& to);
// The same between two times of day, both taken on one day.
int MinuteBoundaries(QTime from, QTime to);

// The computer's hour and minute with the server's seconds: the computer clock
// agrees with the server in its seconds and the whole minutes are left over.
QDateTime SecondsAligned(const QDateTime& computerNow, const QDateTime& serverTime);

// The computer clock set to the server's time of day. The date stays unless
// the change crosses midnight, where the new time lies on the neighbouring day
// nearest the old one (23:58 set to 00:01 is three minutes on, not a day back).
QDateTime TimeOfDaySet(const QDateTime& computerNow, const QDateTime& serverTime);
