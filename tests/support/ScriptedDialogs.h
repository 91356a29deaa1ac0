/*
 * Answers file, colour and font dialogs at once from three separate queues, each used from the
 * front, and records what every call was given. A queued empty optional is a cancel, as is an
 * empty queue unless the font flag says otherwise.
 */
#pragma once

#include "platform/dialogs/Dialogs.h"

#include <QList>
#include <QStringList>

// Test double: answers the dialogs from scripts (nothing: cancelled) and records them.
class ScriptedDialogs final : public Dialogs {
public:
    std::optional<QString> OpenFile(const QString& title, const QString& filter, const QString& fileName) override
    {
        asked << title + QLatin1Char('|') + filter + QLatin1Char('|') + fileName;
        return answers.isEmpty() ? std::nullopt : answers.takeFirst();
    }
    std::optional<QString> SaveFile(const QString& title, const QString& filter, const QString& fileName) override
    {
        // Saving shares the queue and the record with opening, so a test queues answers in the
        // order the dialogs come.
        return OpenFile(title, filter, fileName);
    }

    int ChooseColour(int preset) override
    {
        colourPresets << preset;
        const std::optional<int> answer = colourAnswers.isEmpty() ? std::nullopt : colourAnswers.takeFirst();
        // A cancelled colour choice gives the preset back, so callers cannot tell it from choosing
        // the same colour.
        return answer.value_or(preset);
    }

    std::optional<FontChoice> ChooseFont(const FontChoice& preset) override
    {
        fontPresets << preset;
        if (fontAnswers.isEmpty())
            return fontOkWithoutChange ? std::optional(preset) : std::nullopt;
        return fontAnswers.takeFirst();
    }

    QList<std::optional<QString>> answers;
    QStringList asked;
    QList<std::optional<int>> colourAnswers;
    QList<int> colourPresets;
    QList<std::optional<FontChoice>> fontAnswers;
    QList<FontChoice> fontPresets;
    // Once the answers are used up: OK without a change, which gives back the preset.
    bool fontOkWithoutChange = false;
};
