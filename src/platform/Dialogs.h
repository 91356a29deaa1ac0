#pragma once

#include <QString>

#include <optional>

// The common dialogs. Modal: the choice is returned, nothing when cancelled.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // filter as "Wave (*.Wav)|*.Wav": pairs of description and pattern.
    virtual std::optional<QString> OpenFile(const QString& title, const QString& filter, const QString& fileName) = 0;
    // Asks for the name of a file to write; a file that exists is replaced only when the operator agrees.
    virtual std::optional<QString> SaveFile(const QString& title, const QString& filter, const QString& fileName) = 0;
};
