#pragma once

#include <QObject>

// One running copy of the program per settings file and logbook: two copies
// on the same files would ring every alarm and log every entry twice.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // True when this is the first copy, which goes on; false when another copy
    // runs already: it has been asked to come forward, and this one should end.
    virtual bool Claim() = 0;

signals:
    // A later copy asked this one to bring its window forward.
    void activationRequested();
};
