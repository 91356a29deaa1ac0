/*
 * Answers each request with one of Qt's file, colour or font dialogs, opened over the active
 * window; no state is kept between calls.
 */
#pragma once

#include "platform/dialogs/Dialogs.h"

class QtDialogs final : public Dialogs {
public:
    std::optional<QString> OpenFile(const QString& title, const QString& filter, const QString& fileName) override;
    std::optional<QString> SaveFile(const QString& title, const QString& filter, const QString& fileName) override;
    int ChooseColour(int preset) override;
    std::optional<FontChoice> ChooseFont(const FontChoice& preset) override;
};
