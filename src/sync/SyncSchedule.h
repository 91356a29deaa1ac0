#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

class ComputerClock;

// When the next automatic synchronisation is due, seen at now (the displayed
// clock): LastSync plus AutoSyncHrs hours, but now itself when that has passed
// or when LastSync lies more than AutoSyncHrs hours ahead of now (stored by a
// clock that was wrong then; waiting for it would stop the schedule until that
// date). No value when LastSync does not read as a date and time.
std::optional<QDateTime> DueTime(const QString& LastSync, int AutoSyncHrs, const QDateTime& now);
// True when that due time has come.
bool SyncDue(const QString& LastSync, int AutoSyncHrs, const QDateTime& now);

// The LastSync that puts the next attempt AutoSyncHrs hours less (60 - minutes)
// minutes after clockNow.
QString PostponedLastSync(const QDateTime& clockNow, int minutes);

// The LastSync that puts the next attempt no sooner than earliest: LastSync
// itself when it does not, else earliest less AutoSyncHrs hours.
QString LastSyncNotBefore(const QString& LastSync, int AutoSyncHrs, const QDateTime& earliest);

// The LastSync that makes the next attempt due at due.
QString LastSyncDueAt(const QDateTime& due, int AutoSyncHrs);

// However the schedule comes out, and whatever changes the computer clock, the
// server is not asked automatically more often; only the operator asks sooner.
inline constexpr qint64 MinutesBetweenRequests = 60;
// Where the displayed clock, now, will be when an automatic request may come again:
// MinutesBetweenRequests after the last request (lastRequestMs and steadyNowMs on the
// steady clock, which setting the computer clock does not move); nothing when no
// request was made yet or that time is over.
std::optional<QDateTime> NextAllowedRequest(const std::optional<qint64>& lastRequestMs, qint64 steadyNowMs,
                                            const QDateTime& now);

// The due time as "hh:nn", after the short date when it is not on now's day;
// empty when there is none.
QString DueTimeText(const QString& LastSync, int AutoSyncHrs, const QDateTime& now);
// The same seen at the displayed clock (the computer's when InetMinOffset is not a number).
QString DueTimeText(const QString& LastSync, int AutoSyncHrs, const ComputerClock& clock, const QString& InetMinOffset);

// A change of the computer clock noticed within this time of the program's own
// setting of it is that setting: the notice comes through the event loop, a moment later.
inline constexpr qint64 OwnClockChangeMs = 5000;
// Whether a change of the computer clock noticed at noticedAtMs is the program's
// own setting at setAtMs (both on the steady clock); none when it never set it.
bool IsOwnClockChange(const std::optional<qint64>& setAtMs, qint64 noticedAtMs);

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
