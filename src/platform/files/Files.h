#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class QFile;

// A failed file operation, as the operator's messages show it.
struct FileFailure {
    int number = 0;
    QString description;
    QString path; // the file it happened to, when one is known
    QString Text() const { return QString::number(number) + QStringLiteral(" - ") + description; }
    // The operator's message: the failed operation, two line breaks, Text(), then the file.
    QString Message(const QString& operation) const;
    static FileFailure FromErrno(int error, const QString& path = QString());
};

// The user's home folder: HOME when it holds an absolute path, else the one the
// user database gives.
QString HomeFolder();
// The same for this value of HOME (empty when it is not set).
QString HomeFolder(const QString& homeVariable);

// A base folder by the XDG Base Directory rules: the variable when it holds an
// absolute path (a relative one is ignored), else the default under the home folder.
QString XdgBaseFolder(const char* variable, const QString& defaultUnderHome);

// Makes the folder and the parents it lacks, each new one for the user alone.
std::optional<FileFailure> MakePrivateFolder(const QString& path);

// What a whole-file write does with a symbolic link at the name.
enum class LinkAtName {
    Replace,     // the program's own files: a link someone left there is replaced
    WriteTarget, // the settings: a person may keep them elsewhere and link them here
};

// Writes the whole file to a new file beside it and renames it over the name, each
// step checked (write, sync, close, rename): on any failure the old file stays as it
// was, byte for byte. A new file is the user's alone; an existing one keeps its mode,
// and one of another user is not replaced.
std::optional<FileFailure> WriteWholeFile(const QString& fileName, const QByteArray& contents,
                                          LinkAtName link = LinkAtName::Replace);

// Opens an existing file for reading. What is not a regular file (a folder, named
// pipe, device or socket) is refused, never waited on.
std::optional<FileFailure> OpenForReading(QFile& file, const QString& path);

// Reads a whole regular file of at most limit bytes; a larger one is refused.
// owner, when given, receives the user id of the file read.
std::optional<FileFailure> ReadWholeFile(const QString& path, qint64 limit, QByteArray& contents,
                                         uint* owner = nullptr);

// Opens a regular file for appending, made for the user alone when new. A link at the
// name or a file of another kind is refused, never written through or waited on.
// The descriptor, or -1 with failure set.
int OpenForAppending(const QString& path, std::optional<FileFailure>& failure);

// Whether a file of that many bytes could be written in the folder now: one is
// written, synced and removed again. The failure (a full or read-only disk), if any.
std::optional<FileFailure> ProbeWritableFolder(const QString& folder, qint64 bytes);

// Whether a file that something else is to write may be written: a regular file, made
// for the user alone when new; a named pipe or device is refused, never waited on.
std::optional<FileFailure> CheckWritableFile(const QString& path);

// Writes all the bytes to the descriptor; false, with errno set, when it could not.
bool WriteAll(int fd, const QByteArray& bytes);

// The name of the user with that id, or the id as a number.
QString UserName(uint userId);

// Why a folder or file is not the user's own to keep records in, as a careful
// remote shell judges a key folder: another user owns it, or others than its
// owner may write it ("belongs to the user ann (mode 0755)"). Nothing when it is
// the user's (or root's) and only its owner writes it, or when it does not exist.
std::optional<QString> OthersMayChange(const QString& path);
// The same for an open file.
std::optional<QString> OthersMayChange(int fd);
