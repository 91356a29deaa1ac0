#include "logbook/LogbookWriter.h"

#include "core/ClockTime.h"
#include "core/DateTexts.h"
#include "core/ProgramFolders.h"
#include "core/SettingsValues.h"
#include "logbook/LogFiles.h"
#include "logbook/LogbookWaiting.h"
#include "platform/clock/ComputerClock.h"
#include "platform/dialogs/MessageBoxes.h"
#include "platform/files/WaitingEntriesRecord.h"
#include "platform/system/SystemJournal.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcessEnvironment>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The entry as the journal keeps it: the line's fields by name, the desk, and the
// three texts read as one sentence. Safety events are notices, the rest information.
QList<JournalField> JournalFields(const LogEntry& entry)
{
    const auto utf8 = [](const QString& text) { return text.toUtf8(); };
    return {
        {"MESSAGE", utf8(entry.text1 + entry.text2 + entry.text3)},
        {"PRIORITY", entry.safety != 0 ? "5" : "6"},
        {"SYSLOG_IDENTIFIER", "veltrane"},
        {"VELTRANE_CODE", utf8(entry.code)},
        {"VELTRANE_SAFETY", QByteArray::number(entry.safety)},
        {"VELTRANE_LEADING_TEXT", utf8(entry.text1)},
        {"VELTRANE_ALARM_MESSAGE", utf8(entry.text2)},
        {"VELTRANE_TRAILING_TEXT", utf8(entry.text3)},
        {"VELTRANE_DATE", utf8(entry.date)},
        {"VELTRANE_TIME", utf8(entry.time)},
        {"VELTRANE_DESK", utf8(QSysInfo::machineHostName())},
    };
}

// A file that ends inside a line (left by a crash, or by an older release on a full
// disk): the next entry begins a line of its own rather than being glued to it.
bool EndsInPartOfALine(const QString& path)
{
    QFile file;
    if (OpenForReading(file, path) || file.size() == 0 || !file.seek(file.size() - 1))
        return false;
    char last = 0;
    return file.getChar(&last) && last != '\n';
}

// Appends the line whole and syncs it, or leaves the file as long as it was.
std::optional<FileFailure> AppendWhole(int fd, const QByteArray& line, const QString& path, bool& lineBreakDue)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return FileFailure::FromErrno(errno, path);
    const QByteArray bytes = (lineBreakDue ? QByteArray("\r\n") : QByteArray()) + line + "\r\n";
    if (WriteAll(fd, bytes) && ::fdatasync(fd) == 0) {
        lineBreakDue = false;
        return std::nullopt;
    }
    const int error = errno;
    // A short write on a full disk leaves part of the entry: cut it off, or start afresh after it.
    if (::ftruncate(fd, st.st_size) != 0)
        lineBreakDue = true;
    return FileFailure::FromErrno(error, path);
}

// A file or folder that others may change, refused like a file that cannot be opened.
FileFailure RefusedFile(const QString& path, const QString& why)
{
    FileFailure failure = FileFailure::FromErrno(EPERM, path);
    failure.description += QStringLiteral(": it ") + why;
    return failure;
}

bool SameReason(const FileFailure& a, const FileFailure& b) { return a.number == b.number && a.path == b.path; }

} // namespace

LogbookWriter::LogbookWriter(QString logbookFolder, const ComputerClock& clock, const SettingsValues& settings,
                             const LoggingSwitches& switches, MessageBoxes& messages, SystemJournal* journal,
                             WaitingEntriesRecord* record)
    : logbookFolder_(std::move(logbookFolder)), ownFolder_(UserDataFolder(QProcessEnvironment::systemEnvironment())),
      clock_(clock), settings_(settings), switches_(switches), messages_(messages), journal_(journal), record_(record)
{
    if (QDir::cleanPath(ownFolder_) == QDir::cleanPath(logbookFolder_))
        ownFolder_.clear();
    const QString logs = LogsFolder(logbookFolder_);
    if (const std::optional<QString> why = OthersMayChange(logs))
        MoveToOwnFolder(logs, *why);
    // What waited when the program last ended is written first.
    if (record_) {
        for (const WaitingLine& kept : record_->Read())
            waiting_.append({++lastNumber_, kept.fileDay, kept.line});
    }
}

LogbookWriter::~LogbookWriter()
{
    if (fd_ >= 0)
        ::close(fd_);
}

QString LogbookWriter::LogbookFolder() const { return logbookFolder_; }

bool LogbookWriter::MoveToOwnFolder(const QString& refused, const QString& why)
{
    if (ownFolder_.isEmpty())
        return false;
    logbookFolder_ = std::exchange(ownFolder_, QString());
    refusalToTell_ = LogbookMovedNotice(refused, why, LogsFolder(logbookFolder_));
    return true;
}

int LogbookWriter::OpenDayFile(QDate day, std::optional<FileFailure>& failure)
{
    const QString logs = LogsFolder(logbookFolder_);
    if (const std::optional<QString> why = OthersMayChange(logs)) {
        if (MoveToOwnFolder(logs, *why))
            return OpenDayFile(day, failure);
        failure = RefusedFile(logs, *why);
        return -1;
    }
    failure = MakePrivateFolder(logs);
    if (failure)
        return -1;
    // A link or a pipe left in the file's place fails like any file that cannot be opened.
    const QString path = LogFilePath(logbookFolder_, day);
    const int fd = OpenForAppending(path, failure);
    if (fd < 0)
        return -1;
    if (const std::optional<QString> why = OthersMayChange(fd)) {
        ::close(fd);
        if (MoveToOwnFolder(path, *why))
            return OpenDayFile(day, failure);
        failure = RefusedFile(path, *why);
        return -1;
    }
    return fd;
}

void LogbookWriter::OpenTodayLog()
{
    if (fd_ >= 0)
        ::close(fd_);
    openDay_ = clock_.Now().date();
    std::optional<FileFailure> failure;
    fd_ = OpenDayFile(openDay_, failure);
    open_ = true;
    lineBreakDue_ = fd_ >= 0 && EndsInPartOfALine(LogFilePath(logbookFolder_, openDay_));
    if (!refusalToTell_.isEmpty())
        messages_.Notice(std::exchange(refusalToTell_, QString()));
    if (failure)
        messages_.Notice(failure->Message(QStringLiteral("Error opening today's logbook")));
    WriteWaiting();
}

void LogbookWriter::CloseTodayLog()
{
    if (open_)
        WriteWaiting();
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    open_ = false;
}

LogbookWriter::Outcome LogbookWriter::WriteLogEntry(const QString& code, std::int16_t safety, const QString& text1,
                                                    const QString& text2, const QString& text3)
{
    if (!switches_.LogOn())
        return Outcome::NotLogged;
    if (safety == 0 && switches_.LogSafetyOnly())
        return Outcome::NotLogged;
    const LogEntry entry{QLocale().toString(clock_.Now().date(), ShortDateFormat()),
                         ClockTimeText(clock_, settings_.InetMinOffset),
                         code,
                         safety,
                         text1,
                         text2,
                         text3};
    if (journal_ && settings_.LogToJournal)
        journal_->Send(JournalFields(entry));
    const QList<std::uint64_t> before = WaitingNumbers();
    // The file opened last takes the entry, whatever the date now.
    waiting_.append(
        {++lastNumber_, openDay_.isValid() ? openDay_ : clock_.Now().date(), FormatLogLine(entry).chopped(2)});
    WriteInOrder();
    Settle(before);
    return Waits(lastNumber_) ? Outcome::Waiting : Outcome::Written;
}

bool LogbookWriter::WriteWaiting()
{
    const QList<std::uint64_t> before = WaitingNumbers();
    WriteInOrder();
    Settle(before);
    return waiting_.isEmpty();
}

bool LogbookWriter::Waits(std::uint64_t number) const
{
    return std::any_of(waiting_.cbegin(), waiting_.cend(), [number](const Waiting& w) { return w.number == number; });
}

QList<std::uint64_t> LogbookWriter::WaitingNumbers() const
{
    QList<std::uint64_t> numbers;
    for (const Waiting& w : waiting_)
        numbers.append(w.number);
    return numbers;
}

void LogbookWriter::WriteInOrder()
{
    // Today's file comes back as soon as it can be opened again.
    if (open_ && fd_ < 0) {
        std::optional<FileFailure> failure;
        fd_ = OpenDayFile(openDay_, failure);
        lineBreakDue_ = fd_ >= 0 && EndsInPartOfALine(LogFilePath(logbookFolder_, openDay_));
    }
    std::optional<FileFailure> first;
    QList<QDate> blocked; // an entry that waits holds back the later ones of its file
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        if (blocked.contains(it->fileDay)) {
            ++it;
            continue;
        }
        if (std::optional<FileFailure> failure = Append(*it)) {
            blocked.append(it->fileDay);
            if (!first)
                first = failure;
            ++it;
            continue;
        }
        it = waiting_.erase(it);
    }
    reasonChanged_ = !SameReason(reason_, first.value_or(FileFailure()));
    reason_ = first.value_or(FileFailure());
}

std::optional<FileFailure> LogbookWriter::Append(const Waiting& entry)
{
    if (fd_ >= 0 && entry.fileDay == openDay_)
        return AppendWhole(fd_, entry.line, LogFilePath(logbookFolder_, openDay_), lineBreakDue_);
    // A day other than today's (an entry kept from the last run, or left at the new day).
    std::optional<FileFailure> failure;
    const int fd = OpenDayFile(entry.fileDay, failure);
    if (fd < 0)
        return failure;
    const QString path = LogFilePath(logbookFolder_, entry.fileDay);
    bool lineBreakDue = EndsInPartOfALine(path);
    failure = AppendWhole(fd, entry.line, path, lineBreakDue);
    ::close(fd);
    return failure;
}

void LogbookWriter::Settle(const QList<std::uint64_t>& before)
{
    const bool changed = WaitingNumbers() != before;
    if (changed && record_) {
        QList<WaitingLine> lines;
        for (const Waiting& w : waiting_)
            lines.append({w.fileDay, w.line});
        notKept_ = record_->Write(lines) ? QString() : record_->WriteFailure();
    }
    if (!refusalToTell_.isEmpty())
        messages_.Notice(std::exchange(refusalToTell_, QString()));
    if (waiting_.isEmpty())
        waitingTold_ = false;
    else if (!std::exchange(waitingTold_, true))
        messages_.Notice(WaitingNotice(reason_, waiting_.first().line));
    if (changed || reasonChanged_)
        emit WaitingChanged();
}
