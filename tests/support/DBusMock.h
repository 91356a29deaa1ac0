#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QProcess>
#include <QVariantList>

// A bus of the test's own with one of python3-dbusmock's templates on it; the
// machine's own buses are never touched, and both processes end with the test.
class DBusMock {
public:
    struct Service {
        QString templateName; // empty: the bus alone
        QString name;         // the bus name the template takes
        QString path;         // its main object
        bool systemBus = false;
        QString parameters = {}; // the template's parameters, as JSON
    };

    explicit DBusMock(Service service);
    ~DBusMock();
    DBusMock(const DBusMock&) = delete;
    DBusMock& operator=(const DBusMock&) = delete;

    // The bus is up and the service (if any) is on it.
    bool WaitUntilReady();
    QDBusConnection Connection() const;
    // A call of the mock's own interface on the service's main object (AddMethod, EmitSignal, ...).
    QDBusMessage CallMock(const QString& method, const QVariantList& arguments) const;
    // The arguments of each call of the service's method so far.
    QList<QVariantList> MethodCalls(const QString& method) const;

private:
    Service service_;
    QString address_;
    QProcess bus_;
    QProcess mock_;
};
