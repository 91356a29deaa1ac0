#include "platform/IniSettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

IniSettingsStore::IniSettingsStore(const QString& filePath) : path_(filePath)
{
    const QFileInfo info(path_);
    if (!info.exists()) {
        if (info.isSymLink())
            readError_ = QStringLiteral("it is a link to %1, which does not exist").arg(info.symLinkTarget());
        return;
    }
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) {
        readError_ = file.errorString();
        return;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        readError_ = file.errorString();
        return;
    }
    file_ = IniFile::FromBytes(bytes);
}

QString IniSettingsStore::UserFilePath()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(base).filePath(QStringLiteral("Veltrane 2/Veltrane 2.ini"));
}

bool IniSettingsStore::Contains(const QString& section, const QString& key) const
{
    return file_.Value(section, key).has_value();
}

QString IniSettingsStore::Read(const QString& section, const QString& key, const QString& defaultText) const
{
    return file_.Value(section, key).value_or(defaultText);
}

void IniSettingsStore::Write(const QString& section, const QString& key, const QString& text)
{
    file_.SetValue(section, key, text);
}

QStringList IniSettingsStore::Problems() const
{
    if (!Readable())
        return {QStringLiteral("The settings file %1 could not be read (%2); it is left as it is.")
                    .arg(QDir::toNativeSeparators(path_), readError_)};
    return file_.Problems();
}

bool IniSettingsStore::Flush()
{
    flushError_.clear();
    if (!Readable()) {
        flushError_ = QStringLiteral("it could not be read at start-up (%1), so it is left as it is").arg(readError_);
        return false;
    }
    if (!file_.Modified())
        return true;

    // QSaveFile writes the target of a link and keeps the file's permissions.
    QDir().mkpath(QFileInfo(path_).absolutePath());
    QSaveFile file(path_);
    if (file.open(QIODevice::WriteOnly) && file.write(file_.ToBytes()) >= 0 && file.commit()) {
        file_.MarkSaved();
        return true;
    }
    flushError_ = file.errorString();
    return false;
}
