#pragma once

#include "platform/sound/WavePlayer.h"
#include "program/Platform.h"

#include <QDateTime>
#include <QKeySequence>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>

class LogbookWriter;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class SettledKeys;
struct AlarmRecord;
struct ProgramState;

// The window that demands an answer to an alarm: opened when its minute has
// come (sound, flashing, moving pictures) or by a safety check-in (silent).
class frmAlarm final : public QWidget {
    Q_OBJECT
public:
    frmAlarm(const Platform& platform, ProgramState& state, LogbookWriter& writer, QWidget* parent = nullptr);

    // Fills the window for ExpirePtr and CheckIn, set before.
    void Form_Load();
    // An alarm that rings late: the expiry line says when it was due and why it did not ring then.
    void ShowMissed(const QString& expiredText);

    int ExpirePtr = 0;
    bool CheckIn = false;

    // The window's alarm has moved to another number, or is gone (0): the
    // window closes without touching the table.
    void Rebind(int alarm);
    QString Tag() const { return property("Tag").toString(); }
    void SetTag(const QString& tag) { setProperty("Tag", tag); }
    // The window rings for alarm n: its tag is "Alarm" and the number until it is answered.
    void TagRinging(int n);
    // The alarm the tag names; none for a check-in or an answered window.
    std::optional<int> RingingFor() const;

    // The displayed minute in which the window began to ring; set by its opener.
    QDateTime RingingSince;
    // A check-in window's: the alarm's expiry when the check-in began; set by its opener.
    QString CheckInExpire;
    // Unanswered too long: the heading says since when, the window takes the
    // alarm colour and comes above the others without the keyboard, and the
    // urgent sound plays from now on.
    void ShowOverdue(const QDateTime& since);
    bool Overdue() const { return overdueSince_.isValid(); }
    QDateTime OverdueSince() const { return overdueSince_; }
    // What the location box holds (safety alarms), as typed or as it was before a restart.
    QString Location() const;
    void SetLocation(const QString& text);
    // Reset or Stop was pressed.
    bool IsAnswered() const { return answered_; }
    // What the window says: its heading ("Expired Alarm", "OVERDUE since 10:05") and the alarm's message.
    QString Heading() const;
    QString Message() const;

    // How many alarms ring unanswered, this one among them.
    void ShowRingingCount(int count);
    // The key that brings the next unanswered ringing window to the keyboard.
    static QKeySequence NextRingingKey();
    // Keys answer the window only once it has been active for a moment.
    bool KeysAnswer() const;

signals:
    // A timer reset: its new expiry is the interval from now.
    void ExpiryToCalculate(const QString& interval, int alarm);
    // A stopped alarm that is not retained goes from the table.
    void DeleteRequested(int alarm);
    // The alarm's row is to show what the answer or the closing changed.
    void AlarmListChanged();
    // Reset or Stop: the other ringing windows close up and the logbook shows the answer.
    void Answered();
    // Every two seconds while the alarm rings.
    void FlashRequested();
    // NextRingingKey pressed in any window of the program.
    void NextRingingRequested();
    // The operator changed the text of the location box.
    void LocationEdited();
    // The heading says something new (overdue).
    void HeadingChanged();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    AlarmRecord& Alarm();
    void Timer1_Timer();
    void tmrFlash_Timer();
    // The urgent sound while overdue, else the alarm's own (or the default).
    void PlaySound();
    QString UsualSound();
    // What came of the last play: an urgent sound that cannot play gives way to the
    // usual one, and the line under the message says why the alarm is not heard as it should be.
    void SoundPlayed(const QString& problem);
    void cmdReset_Click();
    void cmdStop_Click();
    // The answer's entry: tail, and that it came late when the alarm was overdue.
    void LogAnswer(const QString& text1, const QString& message, bool safety, const QString& tail);
    void CloseAnswered();
    // The whole message shows: the window grows by what its lines need.
    void FitMessage();
    // What a screen reader announces: the heading, the message and the expiry line.
    void SayWhatRings();
    void MoveDown(int pixels, int from);

    const Platform& platform_;
    ProgramState& state_;
    LogbookWriter& writer_;
    bool blink_ = false;
    bool alarmGone_ = false;
    bool answered_ = false;
    std::unique_ptr<WaveChannel> sound_;
    bool playingUrgent_ = false; // the last play asked for the urgent sound
    QString urgentProblem_;      // why the urgent sound did not play at the last try
    QDateTime overdueSince_; // once escalated
    int grown_ = 0;          // pixels added for a long message
    SettledKeys* keys_ = nullptr;

    QLabel* lblCaption = nullptr;
    QLabel* lblMessage = nullptr;
    QLabel* lblExpired = nullptr;
    QLabel* lblSound = nullptr; // why the alarm is not heard
    QLabel* lblLocation = nullptr;
    QLabel* lblRingingCount = nullptr;
    QLineEdit* txtLocation = nullptr;
    QPushButton* cmdReset = nullptr;
    QPushButton* cmdStop = nullptr;
    std::array<QLabel*, 2> Image1{};
    QTimer* Timer1 = nullptr;
    QTimer* tmrFlash = nullptr;
};
