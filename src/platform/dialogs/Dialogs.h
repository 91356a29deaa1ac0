#pragma once

#include <QString>

#include <optional>

// The four values of a font the font dialog is preset with and returns.
struct FontChoice {
    QString name;
    double size = 0;
    bool bold = false;
    bool italic = false;
};

// The common dialogs: the choice is returned, nothing when cancelled. While one is
// open it holds only the window it was opened from; the program goes on meanwhile.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // filter as "Wave (*.Wav)|*.Wav": pairs of description and pattern.
    virtual std::optional<QString> OpenFile(const QString& title, const QString& filter, const QString& fileName) = 0;
    // Asks for the name of a file to write; a file that exists is replaced only when the operator agrees.
    virtual std::optional<QString> SaveFile(const QString& title, const QString& filter, const QString& fileName) = 0;
    // Colours as numbers red + 256 * green + 65536 * blue; cancelling returns the preset.
    virtual int ChooseColour(int preset) = 0;
    virtual std::optional<FontChoice> ChooseFont(const FontChoice& preset) = 0;
};
