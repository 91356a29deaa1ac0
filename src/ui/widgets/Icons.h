#pragma once

#include <QIcon>
#include <QPixmap>

// The program's own pictures, drawn rather than shipped.
QPixmap PinIcon(bool pinned); // stay on top / don't stay on top
QPixmap HelpIcon();
// The "Clock Sync" button's mark beside its colour: a tick when the last
// synchronisation was achieved, a cross when not; size pixels square.
QPixmap SyncStateMark(bool achieved, int size);
QPixmap ClockLogo(int size);
// The alarm list's pictures: a safety check (a person to answer) and an ordinary alarm.
QIcon SafetyAlarmIcon();
QIcon PlainAlarmIcon();
// The ringing window's two pictures, shown in turn: a bell swung left and right.
QPixmap RingingBellPicture(int swing);
