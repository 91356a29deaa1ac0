#pragma once

#include "platform/settings/SettingsStore.h"

#include <QMap>
#include <QPair>

// A settings store held in memory, for tests.
class MemorySettingsStore final : public SettingsStore {
public:
    bool Contains(const QString& section, const QString& key) const override;
    QString Read(const QString& section, const QString& key, const QString& defaultText) const override;
    void Write(const QString& section, const QString& key, const QString& text) override;
    bool Flush() override { return flushFailure.isEmpty(); }
    QString FlushError() const override { return flushFailure; }
    QStringList Problems() const override { return problems; }
    bool Readable() const override { return readable; }

    // Keys in the order they were first written, as "Section/Key".
    const QStringList& WriteOrder() const { return writeOrder_; }

    QString flushFailure; // when set, every flush fails for this reason
    QStringList problems;
    bool readable = true; // false: as a file that could not be read

private:
    QMap<QPair<QString, QString>, QString> values_;
    QStringList writeOrder_;
};
