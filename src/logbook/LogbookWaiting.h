#pragma once

#include "platform/files/Files.h"

#include <QByteArrayView>
#include <QString>

// What the operator is told of logbook entries that wait for their file.

// The one notice when entries begin to wait: why, and the first of them (its code,
// time and text), from its line as written.
QString WaitingNotice(const FileFailure& reason, QByteArrayView firstLine);
// The status bar's words: "Logbook: 3 entries waiting - disk full".
QString WaitingStatus(int count, const FileFailure& reason);
// Its tip: the whole reason, and what becomes of the entries. notKept says why they
// could not be kept for the next start; empty when they are.
QString WaitingTip(const FileFailure& reason, const QString& notKept);
// The logbook left a folder or file that others may change for the user's own folder.
QString LogbookMovedNotice(const QString& refused, const QString& why, const QString& ownLogs);
