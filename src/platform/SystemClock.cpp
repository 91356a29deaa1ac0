/*
 * Reads the wall clock through Qt, as local time or epoch milliseconds.
 */
#include "platform/SystemClock.h"

QDateTime SystemClock::Now() const { return QDateTime::currentDateTime(); }

qint64 SystemClock::MSecsSinceEpoch() const { return QDateTime::currentMSecsSinceEpoch(); }
