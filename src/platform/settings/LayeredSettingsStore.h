#pragma once

#include "platform/settings/IniFile.h"
#include "platform/settings/SettingsStore.h"

#include <QSet>
#include <QStringList>

// The user's settings over the system-wide ones that a centre gives every desk:
// a file in the same dialect whose values are the defaults of every key the
// user's file lacks, and whose section [Locked] names keys ("General/LogOn=1")
// that take its value whatever the user's file says. The system file is only read.
class LayeredSettingsStore final : public SettingsStore {
public:
    // systemFilePath: empty for none.
    LayeredSettingsStore(SettingsStore& user, const QString& systemFilePath);

    // "Veltrane 2/Veltrane 2.ini" in the first folder of $XDG_CONFIG_DIRS (/etc/xdg
    // when it is unset or empty) that holds one; empty when none does.
    static QString SystemFilePath();

    bool Contains(const QString& section, const QString& key) const override;
    QString Read(const QString& section, const QString& key, const QString& defaultText) const override;
    // Nothing is written for a locked key, nor the system's own value of a key the
    // user's file lacks: the desk then follows a later change of the system file.
    void Write(const QString& section, const QString& key, const QString& text) override;
    bool Flush() override;
    QString FlushError() const override;
    // The system file's problems, then the user's store's.
    QStringList Problems() const override;
    bool Locked(const QString& section, const QString& key) const override;
    // Whether it could be read, and the rescue of a failed save, are the user's store's.
    bool Readable() const override { return user_.Readable(); }
    QString WriteProblem() const override { return user_.WriteProblem(); }
    QString KeepRescueCopy() override { return user_.KeepRescueCopy(); }
    std::optional<RescuedSettings> RescuedCopy() const override { return user_.RescuedCopy(); }
    bool TakeBackRescuedCopy(QString& notWritten) override { return user_.TakeBackRescuedCopy(notWritten); }

private:
    void ReadSystemFile();
    void ReadLocks();

    SettingsStore& user_;
    QString systemPath_;
    IniFile system_;
    QSet<QString> locked_; // "section/key" in lower case: names match without regard to case
    QStringList problems_;
};
