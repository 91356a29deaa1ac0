#pragma once

#include "platform/SingleInstance.h"

#include <QString>

class QLocalServer;

// The copies meet at a local socket named after the settings file and the
// Logs folder, in $XDG_RUNTIME_DIR when it is set: a later copy connects to
// the first (its knock) and gives way.
class LocalSingleInstance final : public SingleInstance {
    Q_OBJECT
public:
    LocalSingleInstance(const QString& settingsFile, const QString& logsFolder, QObject* parent = nullptr);

    bool Claim() override;

    // The socket's name: a full path under $XDG_RUNTIME_DIR, else a bare name
    // that Qt places in the temporary folder.
    QString ServerName() const { return name_; }

private:
    bool Knock() const;
    void Answer();

    QString name_;
    QLocalServer* server_ = nullptr;
};
