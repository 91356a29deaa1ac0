#pragma once

#include <QString>

#include <cstdint>

class ComputerClock;
class LoggingSwitches;
class MessageBoxes;
class SystemJournal;
struct SettingsValues;

// The one writer of the logbook: today's file held open for appending from
// start-up to exit. Every entry reaches the operating system as it is written,
// so a program that dies loses nothing it has logged; unless LogToJournal is
// off, each entry also goes to the system journal with its fields.
class LogbookWriter {
public:
    LogbookWriter(QString programFolder, const ComputerClock& clock, const SettingsValues& settings,
                  const LoggingSwitches& switches, MessageBoxes& messages, SystemJournal* journal = nullptr);
    ~LogbookWriter();
    LogbookWriter(const LogbookWriter&) = delete;
    LogbookWriter& operator=(const LogbookWriter&) = delete;

    void OpenTodayLog();
    void CloseTodayLog();
    void WriteLogEntry(const QString& code, std::int16_t safety, const QString& text1, const QString& text2,
                       const QString& text3);

    bool IsOpen() const { return fd_ >= 0; }

private:
    void Report(const QString& failedOperation, int error);

    QString programFolder_;
    const ComputerClock& clock_;
    const SettingsValues& settings_;
    const LoggingSwitches& switches_;
    MessageBoxes& messages_;
    SystemJournal* journal_; // none: the files only
    int fd_ = -1;
    QString path_; // today's file, as last opened
};
