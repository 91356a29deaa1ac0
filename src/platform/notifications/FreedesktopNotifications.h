#pragma once

#include "platform/notifications/Notifications.h"

#include <QDBusConnection>
#include <QHash>
#include <QList>
#include <QPointer>

#include <map>
#include <optional>
#include <utility>

class QDBusPendingCall;
class QDBusPendingCallWatcher;

// Notices through the freedesktop notification service on the given (session)
// bus: urgency critical, no expiry, one action. Every call is asynchronous, so
// a service that is slow or missing never holds the program; a notice changed
// or withdrawn before the service has answered is changed or withdrawn once it has.
class FreedesktopNotifications final : public Notifications {
    Q_OBJECT
public:
    explicit FreedesktopNotifications(QDBusConnection bus, QObject* parent = nullptr);
    // Withdraws what is shown and waits a moment for the service to take it
    // in: no notice outlives the program, whose window it would bring.
    ~FreedesktopNotifications() override;

    Notice Show(const QString& heading, const QString& text) override;
    void Update(Notice notice, const QString& heading, const QString& text) override;
    void Withdraw(Notice notice) override;

private slots:
    void OnActionInvoked(uint id, const QString& action);
    void OnNotificationClosed(uint id, uint reason);

private:
    struct Shown {
        uint id = 0;                               // the service's number, once it has answered
        QPointer<QDBusPendingCallWatcher> sending; // a Notify on its way
        bool withdrawn = false;
        std::optional<std::pair<QString, QString>> changed; // to send once the service has answered
    };
    void Send(Notice notice, const QString& heading, const QString& text);
    void Notify(Notice notice, const QString& heading, const QString& text);
    void AskCapabilities();
    void Close(uint id);
    QDBusPendingCallWatcher* Watch(const QDBusPendingCall& call);

    QDBusConnection bus_;
    QHash<Notice, Shown> shown_;
    Notice last_ = 0;
    // Whether the service reads markup in the text; asked once before the first notice.
    std::optional<bool> markup_;
    bool asking_ = false;
    // Notices held until the service has said what it reads: heading and text, in the order shown.
    std::map<Notice, std::pair<QString, QString>> waiting_;
    QList<QPointer<QDBusPendingCallWatcher>> closing_;
};
