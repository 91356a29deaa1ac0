#pragma once

#include "platform/notifications/Notifications.h"

#include <QHash>
#include <QObject>
#include <QPointer>

class frmAlarm;

// Each ringing window is also a notice on the desktop until it is answered:
// the desktop shows it wherever the operator is and a screen reader speaks it,
// even with no sound. The notice's action brings the window to the keyboard.
class RingingNotices final : public QObject {
    Q_OBJECT
public:
    RingingNotices(Notifications& notifications, QObject* parent);

    // The window rings: its heading and message are announced, changed in place
    // when its heading changes, and withdrawn when it is answered or closes.
    void Announce(frmAlarm& window);

private:
    void Withdraw(Notifications::Notice notice);
    void BringWindow(Notifications::Notice notice);

    Notifications& notifications_;
    QHash<Notifications::Notice, QPointer<frmAlarm>> windows_;
};
