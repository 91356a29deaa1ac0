#pragma once

#include "platform/settings/IniFile.h"
#include "platform/settings/SettingsStore.h"

#include <QList>
#include <QStringList>

// The settings store as one INI file that a person may edit by hand, read when
// the store is made and rewritten, atomically, by Flush. Lines edited by hand
// while the program runs are kept; the writes of the run go over them.
class IniSettingsStore final : public SettingsStore {
public:
    // rescuePaths: where a copy of what could not be saved is kept, the first that
    // can be written; none: nowhere.
    explicit IniSettingsStore(const QString& filePath, QStringList rescuePaths = {});

    // $XDG_CONFIG_HOME/Veltrane 2/Veltrane 2.ini (or ~/.config/...).
    static QString UserFilePath();
    // "Rescued settings.ini" in $XDG_STATE_HOME/Veltrane 2, then in $XDG_RUNTIME_DIR/Veltrane 2.
    static QStringList UserRescuePaths();

    bool Contains(const QString& section, const QString& key) const override;
    QString Read(const QString& section, const QString& key, const QString& defaultText) const override;
    void Write(const QString& section, const QString& key, const QString& text) override;
    // True when the file holds every write; false when it was not written, and
    // then FlushError() says why.
    bool Flush() override;

    // False when the file exists but could not be read: the store then reads
    // as empty and never overwrites the file.
    bool Readable() const override { return readError_.isEmpty(); }
    // One sentence for each thing of the file that could not be read: the file
    // itself, or each line (by its number) that is kept but not understood.
    QStringList Problems() const override;
    QString FlushError() const override { return flushError_; }

    QString WriteProblem() const override;
    QString KeepRescueCopy() override;
    std::optional<RescuedSettings> RescuedCopy() const override;
    bool TakeBackRescuedCopy(QString& notWritten) override;

private:
    struct PendingWrite {
        QString section;
        QString key;
        QString text;
    };
    bool Save(const QByteArray& bytes);

    QString path_;
    QStringList rescuePaths_;
    IniFile file_;
    QByteArray seen_;             // the file as last read or written
    QList<PendingWrite> unsaved_; // since the last flush
    QString readError_;
    QString takenBack_; // the rescued copy this run began from, until the file holds it
    QString flushError_;
};
