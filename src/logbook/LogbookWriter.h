#pragma once

#include "logbook/LogEntry.h"
#include "platform/files/Files.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>

class ComputerClock;
class LoggingSwitches;
class MessageBoxes;
class SystemJournal;
class WaitingEntriesRecord;
struct SettingsValues;

// The one writer of the logbook: today's file held open for appending from
// start-up to exit. An entry is on the disk (written whole and synced) when
// WriteLogEntry returns, or it waits: nothing of it is left in the file, and it
// is written, in order with the others of its file, as soon as the file can be
// written again (at each new entry, each minute through WriteWaiting, and when
// the file closes). What still waits is kept for the next start in the record.
// Unless LogToJournal is off, each entry also goes to the system journal.
class LogbookWriter final : public QObject {
    Q_OBJECT
public:
    enum class Outcome { NotLogged, Written, Waiting };

    // A logbook folder whose Logs, or a day file in it, others may change is left
    // for the user's own data folder.
    LogbookWriter(QString logbookFolder, const ComputerClock& clock, const SettingsValues& settings,
                  const LoggingSwitches& switches, MessageBoxes& messages, SystemJournal* journal = nullptr,
                  WaitingEntriesRecord* record = nullptr);
    ~LogbookWriter() override;

    void OpenTodayLog();
    // Writes what waits first, if it can.
    void CloseTodayLog();
    Outcome WriteLogEntry(const QString& code, std::int16_t safety, const QString& text1, const QString& text2,
                          const QString& text3);
    // Another try at what waits; true when nothing waits any more.
    bool WriteWaiting();

    bool IsOpen() const { return fd_ >= 0; }
    // The folder that holds Logs/, where the readers find the days.
    QString LogbookFolder() const;
    // The number of the entry WriteLogEntry took last, and whether an entry still waits.
    std::uint64_t LastEntryNumber() const { return lastNumber_; }
    bool Waits(std::uint64_t number) const;
    int WaitingCount() const { return int(waiting_.size()); }
    // Why the first waiting entry could not be written.
    const FileFailure& WaitingReason() const { return reason_; }
    // Why the waiting entries could not be kept for the next start; empty when they are.
    QString NotKeptReason() const { return notKept_; }

signals:
    // Entries began or ceased to wait, or wait for another reason.
    void WaitingChanged();

private:
    struct Waiting {
        std::uint64_t number;
        QDate fileDay;
        QByteArray line; // without its line end
    };
    // The day's file opened for appending, in the logbook folder; -1 with failure set.
    int OpenDayFile(QDate day, std::optional<FileFailure>& failure);
    // Others may change the logbook where it is: it moves to the user's own folder, once.
    bool MoveToOwnFolder(const QString& refused, const QString& why);
    QList<std::uint64_t> WaitingNumbers() const;
    // Every waiting entry that can be written now, oldest first, file by file.
    void WriteInOrder();
    std::optional<FileFailure> Append(const Waiting& entry);
    // After a change of what waits: the record kept, the notices, the signal.
    void Settle(const QList<std::uint64_t>& before);

    QString logbookFolder_;
    QString ownFolder_; // the user's data folder; empty once the logbook is there
    QString refusalToTell_;
    const ComputerClock& clock_;
    const SettingsValues& settings_;
    const LoggingSwitches& switches_;
    MessageBoxes& messages_;
    SystemJournal* journal_;       // none: the files only
    WaitingEntriesRecord* record_; // none: nothing is kept past the run
    int fd_ = -1;
    bool open_ = false;         // from OpenTodayLog to CloseTodayLog, even when the file could not be opened
    QDate openDay_;             // today's file, as last opened
    bool lineBreakDue_ = false; // the open file ends in part of a line left by something else
    QList<Waiting> waiting_;
    std::uint64_t lastNumber_ = 0;
    FileFailure reason_;
    bool reasonChanged_ = false;
    QString notKept_;
    bool waitingTold_ = false;
};
