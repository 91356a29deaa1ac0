#include "logbook/LogbookWriter.h"

#include "core/ClockTime.h"
#include "core/DateTexts.h"
#include "core/SettingsValues.h"
#include "logbook/LogEntry.h"
#include "logbook/LogFiles.h"
#include "platform/clock/ComputerClock.h"
#include "platform/dialogs/MessageBoxes.h"
#include "platform/system/SystemJournal.h"

#include <QDir>
#include <QLocale>
#include <QSysInfo>

#include <cerrno>
#include <unistd.h>

LogbookWriter::LogbookWriter(QString programFolder, const ComputerClock& clock, const SettingsValues& settings,
                             const LoggingSwitches& switches, MessageBoxes& messages, SystemJournal* journal)
    : programFolder_(std::move(programFolder)), clock_(clock), settings_(settings), switches_(switches),
      messages_(messages), journal_(journal)
{
}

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

} // namespace

LogbookWriter::~LogbookWriter() { CloseTodayLog(); }

void LogbookWriter::Report(const QString& failedOperation, int error)
{
    messages_.Notice(FileFailure::FromErrno(error, path_).Message(failedOperation));
}

void LogbookWriter::OpenTodayLog()
{
    CloseTodayLog();
    const QString operation = QStringLiteral("Error opening today's logbook");
    if (const std::optional<FileFailure> failure = MakePrivateFolder(LogsFolder(programFolder_))) {
        messages_.Notice(failure->Message(operation));
        return;
    }
    // A link or a pipe left in the file's place fails like any file that cannot be opened.
    std::optional<FileFailure> failure;
    path_ = LogFilePath(programFolder_, clock_.Now().date());
    fd_ = OpenForAppending(path_, failure);
    if (failure)
        messages_.Notice(failure->Message(operation));
}

void LogbookWriter::CloseTodayLog()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

void LogbookWriter::WriteLogEntry(const QString& code, std::int16_t safety, const QString& text1, const QString& text2,
                                  const QString& text3)
{
    if (!switches_.LogOn())
        return;
    if (safety == 0 && switches_.LogSafetyOnly())
        return;
    const LogEntry entry{QLocale().toString(clock_.Now().date(), ShortDateFormat()),
                         ClockTimeText(clock_, settings_.InetMinOffset),
                         code,
                         safety,
                         text1,
                         text2,
                         text3};
    if (journal_ && settings_.LogToJournal)
        journal_->Send(JournalFields(entry));
    if (fd_ < 0) {
        Report(QStringLiteral("Error writing to the logbook"), EBADF);
        return;
    }
    if (!WriteAll(fd_, FormatLogLine(entry)))
        Report(QStringLiteral("Error writing to the logbook"), errno);
}
