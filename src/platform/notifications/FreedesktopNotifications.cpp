/*
 * Carries each notice from Show to its close over asynchronous D-Bus calls. Send goes straight to
 * Notify once markup_ is known; until then it parks the text in waiting_ and asks for the
 * capabilities. The reply to Notify brings the service's number, by which later changes, closes
 * and signals find the notice. While a call is under way, Update and Withdraw just mark the entry
 * in shown_, and the reply handler acts on the mark.
 */
#include "platform/notifications/FreedesktopNotifications.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

#include <utility>

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = QStringLiteral("org.freedesktop.Notifications");
const QString ShowWindow = QStringLiteral("default"); // also what a click on the notice itself chooses

// The type matters: the urgency hint is a byte on the bus, and an int would go out as another
// type.
constexpr uchar UrgencyCritical = 2;
// Also the longest the end waits for the service.
constexpr int CallTimeoutMs = 1500;

QDBusMessage Call(const QString& method) { return QDBusMessage::createMethodCall(Service, Path, Interface, method); }

// A service that reads the text as markup gets the operator's characters
// escaped, so that "Gate A & B" shows as typed.
QString AsText(const QString& text, bool markup) { return markup ? text.toHtmlEscaped() : text; }

} // namespace

FreedesktopNotifications::FreedesktopNotifications(QDBusConnection bus, QObject* parent)
    : Notifications(parent), bus_(std::move(bus))
{
    // Connected by name, so a slot whose parameters no longer match the signal's still compiles
    // and is simply not called.
    bus_.connect(Service, Path, Interface, QStringLiteral("ActionInvoked"), this, SLOT(OnActionInvoked(uint, QString)));
    bus_.connect(Service, Path, Interface, QStringLiteral("NotificationClosed"), this,
                 SLOT(OnNotificationClosed(uint, uint)));
}

FreedesktopNotifications::~FreedesktopNotifications()
{
    // The answers are read here, not by the handlers that would change what is read.
    for (QDBusPendingCallWatcher* call : findChildren<QDBusPendingCallWatcher*>())
        QObject::disconnect(call, nullptr, this, nullptr);
    for (Shown& shown : shown_) {
        if (shown.sending) {
            // A first notice on its way has no number to close yet, so its reply is awaited. If
            // that is an error, a number from an earlier reply still stands and is closed.
            shown.sending->waitForFinished();
            const QDBusPendingReply<uint> reply = *shown.sending;
            if (!reply.isError())
                shown.id = reply.value();
        }
        if (shown.id != 0)
            Close(shown.id);
    }
    // All closes are sent before the first is awaited, so their timeouts overlap instead of adding
    // up. A null pointer is a call that has finished and been deleted.
    for (const QPointer<QDBusPendingCallWatcher>& closing : std::as_const(closing_))
        if (closing)
            closing->waitForFinished();
}

Notifications::Notice FreedesktopNotifications::Show(const QString& heading, const QString& text)
{
    const Notice notice = ++last_;
    // The entry must exist before Send, since Notify drops a notice it does not find here.
    shown_.insert(notice, {});
    Send(notice, heading, text);
    return notice;
}

void FreedesktopNotifications::Update(Notice notice, const QString& heading, const QString& text)
{
    const auto shown = shown_.find(notice);
    if (shown == shown_.end() || shown->withdrawn)
        return;
    // Until the first reply the id is 0, and a second Notify would put up a second notice. A later
    // change replaces the one held, so of three made during one call the last is sent.
    if (shown->sending)
        shown->changed = std::pair(heading, text);
    else
        Send(notice, heading, text);
}

void FreedesktopNotifications::Withdraw(Notice notice)
{
    const auto shown = shown_.find(notice);
    if (shown == shown_.end())
        return;
    // A notice in waiting_ has not been sent, so there is nothing to close; the mark makes the
    // capabilities reply erase its entry instead of showing it.
    if (shown->sending || waiting_.count(notice) > 0) {
        shown->withdrawn = true; // closed as soon as the service has given its number
        return;
    }
    if (shown->id != 0)
        Close(shown->id);
    shown_.erase(shown);
}

void FreedesktopNotifications::Send(Notice notice, const QString& heading, const QString& text)
{
    // Tests whether the answer is known, not what it is: a service without markup counts as well.
    if (markup_) {
        Notify(notice, heading, text);
        return;
    }
    // A change made while the notice waits overwrites its text, so the newest is shown.
    waiting_.insert_or_assign(notice, std::pair(heading, text));
    AskCapabilities();
}

void FreedesktopNotifications::AskCapabilities()
{
    // One question serves all notices that gather in waiting_ meanwhile.
    if (asking_)
        return;
    asking_ = true;
    connect(Watch(bus_.asyncCall(Call(QStringLiteral("GetCapabilities")), CallTimeoutMs)),
            &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
                asking_ = false;
                const QDBusPendingReply<QStringList> reply = *call;
                // Emptied before the loop, so that Withdraw no longer takes these for waiting.
                // After an error markup_ stays unset and the next Show or Update asks again; the
                // held texts are dropped, but entries not withdrawn stay for Update to find.
                const std::map<Notice, std::pair<QString, QString>> waiting = std::exchange(waiting_, {});
                if (!reply.isError())
                    markup_ = reply.value().contains(QStringLiteral("body-markup"));
                for (const auto& [notice, says] : waiting) {
                    if (markup_) {
                        Notify(notice, says.first, says.second);
                    } else if (const auto shown = shown_.find(notice); shown != shown_.end() && shown->withdrawn) {
                        shown_.erase(shown); // no service answers: the notice goes unseen
                    }
                }
            });
}

void FreedesktopNotifications::Notify(Notice notice, const QString& heading, const QString& text)
{
    const auto shown = shown_.find(notice);
    if (shown == shown_.end())
        return;
    if (shown->withdrawn) {
        shown_.erase(shown);
        return;
    }
    QDBusMessage message = Call(QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("urgency"), QVariant::fromValue(UrgencyCritical)},
                            {QStringLiteral("desktop-entry"), QStringLiteral("veltrane")}};
    // The arguments follow the order of the service's Notify method. An id of 0 asks for a new
    // notice, another replaces that notice in place. Actions are pairs of key and label, and the
    // heading goes unescaped because markup applies to the body alone.
    message << QStringLiteral("Veltrane") << shown->id << QStringLiteral("veltrane") << heading
            << AsText(text, markup_.value_or(true)) << QStringList{ShowWindow, QStringLiteral("Show Alarm")} << hints
            << 0; // never expires: the alarm rings until it is answered
    shown->sending = Watch(bus_.asyncCall(message, CallTimeoutMs));
    // Captures the notice's number and looks it up again, since shown_ may have changed and moved
    // its entries by the time of the reply.
    connect(shown->sending, &QDBusPendingCallWatcher::finished, this, [this, notice](QDBusPendingCallWatcher* call) {
        const QDBusPendingReply<uint> reply = *call;
        const auto shown = shown_.find(notice);
        if (shown == shown_.end())
            return;
        // Cleared first, so that the entry no longer counts as being sent when a held change goes
        // out below.
        shown->sending = nullptr;
        if (!reply.isError())
            shown->id = reply.value();
        // A withdrawal wins over a held change, which is dropped with the entry.
        if (shown->withdrawn) {
            if (shown->id != 0)
                Close(shown->id);
            shown_.erase(shown);
        } else if (shown->changed) {
            // Taken out as it is sent, or the next reply would send it again.
            const auto [changedHeading, changedText] = *std::exchange(shown->changed, std::nullopt);
            Send(notice, changedHeading, changedText);
        }
    });
}

void FreedesktopNotifications::Close(uint id)
{
    QDBusMessage message = Call(QStringLiteral("CloseNotification"));
    message << id;
    // Finished calls have deleted themselves and left null pointers; dropping them here keeps the
    // list from growing.
    closing_.removeAll(nullptr);
    closing_.append(Watch(bus_.asyncCall(message, CallTimeoutMs)));
}

QDBusPendingCallWatcher* FreedesktopNotifications::Watch(const QDBusPendingCall& call)
{
    // Being a child of this object lets the destructor find the watcher. The deletion is tied to
    // the watcher itself, so it still works after the destructor has cut the handlers off.
    auto* watcher = new QDBusPendingCallWatcher(call, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, watcher, &QObject::deleteLater);
    return watcher;
}

void FreedesktopNotifications::OnActionInvoked(uint id, const QString& action)
{
    Q_UNUSED(action); // the one action, or a click on the notice
    // The service may signal notices of other programs too, so the number is looked up among ours.
    // An id of 0 marks a notice without a number and must not match.
    for (auto shown = shown_.cbegin(); shown != shown_.cend(); ++shown) {
        if (id != 0 && shown->id == id && !shown->withdrawn) {
            emit WindowWanted(shown.key());
            return;
        }
    }
}

// The entry is kept and just its number cleared: Withdraw then has nothing to close, and a later
// Notify sends 0.
void FreedesktopNotifications::OnNotificationClosed(uint id, uint reason)
{
    Q_UNUSED(reason);
    // Dismissed on the desktop: a change of it shows it anew.
    for (Shown& shown : shown_)
        if (id != 0 && shown.id == id)
            shown.id = 0;
}
