#pragma once

#include <QString>

// "Time Difference:  " and the correction the internet clock applies, as
// minutes to subtract from the displayed clock, then " minutes".
QString TimeDifferenceText(const QString& InetMinOffset);

// The time of day "hh:nn" moved back by whole hours, wrapping at midnight;
// empty for any other text.
QString HoursBefore(const QString& hhnn, int hours);

// The site typed, or the first of the offered time servers when none is.
QString SyncSiteOrDefault(const QString& typed);
