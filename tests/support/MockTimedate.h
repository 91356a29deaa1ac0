#pragma once

#include "support/DBusMock.h"

// A private bus with dbusmock's timedated on it; the machine's own bus and
// clock are never touched, and both processes end with the test.
class MockTimedate {
public:
    // withTimedate false: the bus alone, with no time service on it.
    explicit MockTimedate(bool withTimedate = true);

    // The bus is up and (when asked for) timedated is on it.
    bool WaitUntilReady() { return mock_.WaitUntilReady(); }
    QDBusConnection Connection() const { return mock_.Connection(); }
    // From now on SetTime fails with this D-Bus error.
    bool Refuse(const QString& errorName, const QString& message);
    // The arguments of each SetTime call so far.
    QList<QVariantList> SetTimeCalls() const { return mock_.MethodCalls(QStringLiteral("SetTime")); }

private:
    DBusMock mock_;
};
