/*
 * Logs each file dialog request and takes the next answer from the front of a list. Opening and
 * saving share that list and log, so answers must be queued in the order of the calls.
 */
#pragma once

#include "platform/Dialogs.h"

#include <QList>
#include <QStringList>

// Test double: answers file dialogs from a script (nothing: cancelled) and records them.
class ScriptedDialogs final : public Dialogs {
public:
    std::optional<QString> OpenFile(const QString& title, const QString& filter, const QString& fileName) override
    {
        asked << title + QLatin1Char('|') + filter + QLatin1Char('|') + fileName;
        return answers.isEmpty() ? std::nullopt : answers.takeFirst();
    }
    std::optional<QString> SaveFile(const QString& title, const QString& filter, const QString& fileName) override
    {
        return OpenFile(title, filter, fileName);
    }

    // An entry without a value cancels one dialog in mid-script.
    QList<std::optional<QString>> answers;
    QStringList asked;
};
