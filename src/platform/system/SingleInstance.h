#pragma once

#include <QObject>
#include <QString>

// What a start found about other copies on the same settings file.
struct InstanceClaim {
    enum class Outcome {
        First,         // no other copy: this one goes on
        Raised,        // another copy runs and brought its window forward: this one ends
        NotResponding, // another copy runs but did not answer in time: this one ends, saying so
    };
    Outcome outcome = Outcome::First;
    qint64 firstPid = 0; // the running copy's process id; 0 when it is not known
    QString unguarded;   // First only: why no guard could be set up; this copy runs all the same
};

// The words for a second start whose first copy does not answer.
inline QString NotRespondingMessage(qint64 firstPid)
{
    const QString which = firstPid > 0 ? QStringLiteral(" (process %1)").arg(firstPid) : QString();
    return QStringLiteral("Veltrane is already running%1 on these settings, but it is not responding.").arg(which) +
        QLatin1Char('\r') +
        QStringLiteral("This copy does not start. End the other copy, or wait for it, and start Veltrane again.");
}

// One running copy of the program per settings file, whatever folder it was
// started from: two copies on the same settings would ring every alarm twice,
// and the last to end would write over the other's settings.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Once, before anything is shown or logged.
    virtual InstanceClaim Claim() = 0;

signals:
    // A later copy asked this one to bring its window forward.
    void activationRequested();
};
