#pragma once

#include "program/Platform.h"

#include <QDateTime>
#include <QObject>

class QTimer;
struct ProgramState;

// One synchronisation attempt with the internet clock, from the request to its
// end: the answer applied to the computer clock (or the offset kept), the
// timeout, the cancel. The sync window shows it.
class SyncAttempt final : public QObject {
    Q_OBJECT
public:
    // parent: the window that shows the attempt, which the question about a large change holds.
    SyncAttempt(const Platform& platform, ProgramState& state, QObject* parent = nullptr);

    // Sends the request; automatic for the schedule and a change of the
    // computer clock, not for the operator. Every attempt has its own timeout.
    void Start(bool automatic);
    // The operator gives up: the next attempt comes in a quarter of an hour.
    void Cancel();
    // One tick of the timeout; public so that tests need not wait a minute.
    void TimeoutTick();

    // Waiting for the answer.
    bool Running() const { return running_; }

signals:
    // The schedule is to try again, the given minutes less an hour before the usual interval from now.
    void PostponeRequested(int minutes);
    // The internet clock's offset has changed: the clocks are to be drawn again.
    void OffsetChanged();
    // The answer has been applied.
    void TimeSet();
    // The attempt failed; the text says why, its lines joined by carriage returns.
    void Failed(const QString& message);
    // The attempt is over, achieved or not, cancelled too; once per attempt.
    void Ended();

private:
    void Done(int errorCode);
    void StartFailed(const QString& error);
    // No time came (timeout or a refused reply): an automatic attempt is postponed, the text reported.
    void EndFailed(QString text);
    // t is the server's time when the reply came, repliedAtMs the steady clock then; a change
    // of more than 5 minutes waits for the operator's word.
    void ApplyAnswer(const QDateTime& t, qint64 repliedAtMs);
    void SetFromAnswer(const QDateTime& t, qint64 repliedAtMs);
    // A change of more than 5 minutes (of the computer clock's time of day, or of the
    // displayed clock in the internet-clock mode): the operator is asked first.
    bool ChangeToAsk(const QDateTime& t) const;
    // Sets the computer clock; a setting that took is recorded, so that its change notice is known as ours.
    std::optional<QString> SetComputerClock(const QDateTime& moment);
    void End();

    const Platform& platform_;
    ProgramState& state_;
    QTimer* Timer1 = nullptr;
    bool automatic_ = false;
    int ticks_ = 0;
    bool running_ = false;
};
