/*
 * Keeps settings in a map keyed by section and key together, so equal keys in two sections stay
 * apart. Each write also joins a log, where a rewritten key appears again.
 */
#include "support/MemorySettingsStore.h"

#include <QStringList>

bool MemorySettingsStore::Contains(const QString& section, const QString& key) const
{
    return values_.contains({section, key});
}

QString MemorySettingsStore::Read(const QString& section, const QString& key, const QString& defaultText) const
{
    return values_.value({section, key}, defaultText);
}

void MemorySettingsStore::Write(const QString& section, const QString& key, const QString& text)
{
    writeOrder_.append(section + QLatin1Char('/') + key);
    values_.insert({section, key}, text);
}
