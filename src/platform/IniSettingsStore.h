#pragma once

#include "platform/SettingsStore.h"

#include <QSettings>

// The settings store as an INI file. The section "General" is kept as QSettings'
// top-level keys so the file shows it as [General], as a person editing it expects.
class IniSettingsStore final : public SettingsStore {
public:
    explicit IniSettingsStore(const QString& filePath);

    // $XDG_CONFIG_HOME/Veltrane 2/Veltrane 2.ini (or ~/.config/...).
    static QString UserFilePath();

    bool Contains(const QString& section, const QString& key) const override;
    QString Read(const QString& section, const QString& key, const QString& defaultText) const override;
    void Write(const QString& section, const QString& key, const QString& text) override;
    bool Flush() override;

private:
    QSettings settings_;
};
