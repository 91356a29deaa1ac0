#pragma once

#include "logbook/LogFiles.h"
#include "logbook/LogbookReader.h"
#include "program/Platform.h"

#include <QDate>
#include <QFile>
#include <QWidget>

#include <optional>

class DayBar;
class DotCalendar;
class LogCalendar;
class LogbookPrintout;
class LogbookWriter;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QThread;
class QPlainTextEdit;
struct PanelState;
struct ProgramState;

// The logbook panel of the main window: one day's logbook, the day chooser
// with its calendar, and the logging switches.
class LogbookPanel final : public QWidget {
    Q_OBJECT
public:
    LogbookPanel(const Platform& platform, ProgramState& state, LogbookWriter& writer, QWidget* parent = nullptr);
    ~LogbookPanel() override;

    void RefreshLogbook(QDate date);
    // The day shown, LogBookDate, read again.
    void RefreshShownDay();
    // A new day has begun: today's file is reopened and the day shown read again.
    void NewDay();
    // Opens the day's file for reading; false when there is none.
    bool OpenLogForReading(QDate date);
    void MarkAvailableLogs();
    // A large day is being read by a thread of its own.
    bool ReadingOffTheBeat() const { return !readers_.isEmpty(); }
    // Prints the day's entries after the operator has chosen the printer, beside the beat.
    void PrintLogbook(QDate date);
    // A printout is under way.
    bool Printing() const { return printout_ != nullptr; }
    void ShowLogBookDate();
    // Enables the two logging choices while logging is on.
    void EnableLoggingChoices();
    // The logging switches: chkLog, and optSafetyOnly against optAll.
    bool LoggingOn() const;
    void SetLoggingOn(bool on);
    bool SafetyEventsOnly() const;
    void SetSafetyEventsOnly(bool safetyOnly);

signals:
    // chkLog was switched.
    void LoggingSwitched();
    // Close: the panel is to be closed.
    void CloseRequested();

private:
    DotCalendar* Calendar() const;
    void FillScratchFile(QDate date);
    // A large day is read by a thread of its own, the clock going on meanwhile.
    void ReadOffTheBeat(QDate date);
    void ShowDay(const DayView& view);
    void ReportRefreshFailure(const FileFailure& failure);
    void cmdCalendar_Click();
    void calDate_Click(QDate day);
    void cmdReset_Click();
    void hscDate_Change(int days);

    const Platform& platform_;
    PanelState& panels_;
    LogbookWriter& writer_;
    QFile reading_;
    QList<QThread*> readers_; // reading large days off the beat
    quint64 refreshes_ = 0;   // a reader's day is shown only if no refresh came after it
    LogbookPrintout* printout_ = nullptr;

    QPlainTextEdit* txtLog = nullptr;
    QLabel* txtDate = nullptr;
    DayBar* hscDate = nullptr;
    QPushButton* cmdCalendar = nullptr;
    LogCalendar* calDate = nullptr;
    QPushButton* cmdReset = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdCloseLog = nullptr;
    QCheckBox* chkLog = nullptr;
    QRadioButton* optSafetyOnly = nullptr;
    QRadioButton* optAll = nullptr;
};
