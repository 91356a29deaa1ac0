#pragma once

#include <QDBusConnection>
#include <QList>
#include <QProcess>
#include <QVariantList>

// A private bus with dbusmock's timedated on it; the machine's own bus and
// clock are never touched, and both processes end with the test.
class MockTimedate {
public:
    // withTimedate false: the bus alone, with no time service on it.
    explicit MockTimedate(bool withTimedate = true);
    ~MockTimedate();
    MockTimedate(const MockTimedate&) = delete;
    MockTimedate& operator=(const MockTimedate&) = delete;

    // The bus is up and (when asked for) timedated is on it.
    bool WaitUntilReady();
    QDBusConnection Connection() const;
    // From now on SetTime fails with this D-Bus error.
    bool Refuse(const QString& errorName, const QString& message);
    // The arguments of each SetTime call so far.
    QList<QVariantList> SetTimeCalls() const;

private:
    QString address_;
    bool withTimedate_;
    QProcess bus_;
    QProcess mock_;
};
