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

// The leading number of a text ("12abc" 12, " -3.5" -3.5); 0 when it has none.
double LeadingNumber(const QString& text);

// The check of sunrise/sunset coordinates typed as texts: empty when they are
// usable or not given (latitude 0 degrees 0 minutes), otherwise one line per
// failed check, each ended by a carriage return.
QString CoordinatesMessage(const QString& latDeg, const QString& latMin, const QString& longDeg, const QString& longMin);
