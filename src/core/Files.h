#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// A failed file operation, as the operator's messages show it.
struct FileFailure {
    int number = 0;
    QString description;
    QString Text() const { return QString::number(number) + QStringLiteral(" - ") + description; }
    // The operator's message: the failed operation, two line breaks, then Text().
    QString Message(const QString& operation) const { return operation + QStringLiteral("\r\r") + Text(); }
    static FileFailure FromErrno(int error);
};

// Writes a file the program makes anew each time (the views' scratch files):
// to a new file beside it, renamed over the name. A symbolic link someone left
// at the name is replaced, never written through.
std::optional<FileFailure> WriteWholeFile(const QString& fileName, const QByteArray& contents);
