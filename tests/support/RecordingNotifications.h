/*
 * Keeps a list of the notices shown, which tests read while the program updates and withdraws them
 * by handle. A choice is played back to the program as the WindowWanted signal.
 */
#pragma once

#include "platform/notifications/Notifications.h"

#include <QList>

// Records the notices the program shows; Choose acts as the operator's choice of a notice.
class RecordingNotifications final : public Notifications {
public:
    // Hides the base class's Notice, the handle type, which is therefore written out in full
    // below.
    struct Notice {
        QString heading;
        QString text;
        int updates = 0;
        bool withdrawn = false;
    };

    Notifications::Notice Show(const QString& heading, const QString& text) override
    {
        shown.append({heading, text});
        // The handle is the position counted from 1, so the first notice gets 1 and sits at index
        // 0. Withdrawn notices stay in the list, or later handles would point at the wrong one.
        return static_cast<Notifications::Notice>(shown.size());
    }
    void Update(Notifications::Notice notice, const QString& heading, const QString& text) override
    {
        Notice& n = shown[notice - 1];
        n.heading = heading;
        n.text = text;
        ++n.updates;
    }
    void Withdraw(Notifications::Notice notice) override { shown[notice - 1].withdrawn = true; }

    void Choose(Notifications::Notice notice) { emit WindowWanted(notice); }
    // The notices not withdrawn yet.
    qsizetype Standing() const
    {
        return std::count_if(shown.begin(), shown.end(), [](const Notice& n) { return !n.withdrawn; });
    }

    QList<Notice> shown;
};
