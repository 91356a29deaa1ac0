#pragma once

#include <QObject>
#include <QString>

// Notices on the desktop that stay until they are withdrawn, such as an alarm
// that rings: the desktop shows them wherever the operator is, and screen
// readers speak them. Where the desktop has no notification service they go
// unseen and nothing else changes.
class Notifications : public QObject {
    Q_OBJECT
public:
    // The program's own number of a notice.
    using Notice = int;

    using QObject::QObject;

    // An urgent notice with a heading and a text, and one action: its window.
    virtual Notice Show(const QString& heading, const QString& text) = 0;
    // The notice says something new in its place; it is not shown a second time.
    virtual void Update(Notice notice, const QString& heading, const QString& text) = 0;
    virtual void Withdraw(Notice notice) = 0;

signals:
    // The operator chose the notice's action: its window is wanted.
    void WindowWanted(Notifications::Notice notice);
};
