#include "platform/IniSettingsStore.h"

#include <QDir>
#include <QStandardPaths>
#include <QStringList>

namespace {

QString KeyPath(const QString& section, const QString& key)
{
    if (section.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
        return key;
    return section + QLatin1Char('/') + key;
}

} // namespace

IniSettingsStore::IniSettingsStore(const QString& filePath) : settings_(filePath, QSettings::IniFormat)
{
    settings_.setFallbacksEnabled(false);
}

QString IniSettingsStore::UserFilePath()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(base).filePath(QStringLiteral("Veltrane 2/Veltrane 2.ini"));
}

bool IniSettingsStore::Contains(const QString& section, const QString& key) const
{
    return settings_.contains(KeyPath(section, key));
}

QString IniSettingsStore::Read(const QString& section, const QString& key, const QString& defaultText) const
{
    const QString path = KeyPath(section, key);
    if (!settings_.contains(path))
        return defaultText;
    const QVariant value = settings_.value(path);
    // A hand-edited value with an unquoted comma comes back as a list.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

void IniSettingsStore::Write(const QString& section, const QString& key, const QString& text)
{
    settings_.setValue(KeyPath(section, key), text);
}

bool IniSettingsStore::Flush()
{
    settings_.sync();
    return settings_.status() == QSettings::NoError;
}
