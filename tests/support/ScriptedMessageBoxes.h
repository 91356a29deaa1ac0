#pragma once

#include "platform/dialogs/MessageBoxes.h"

#include <QList>

#include <functional>

// Test double: records every box and answers a question from a script, or with
// its default button once the script is used up, before Ask returns. Never blocks.
class ScriptedMessageBoxes final : public MessageBoxes {
public:
    void Ask(const MessageBoxRequest& request, Answered answered = {}) override;
    void Tell(const MessageBoxRequest& request) override;
    void Beep() override { ++beeps; }
    void DismissAllForEnd() override;

    void QueueAnswer(MessageAnswer answer) { answers_.append(answer); }
    // The boxes that opened, questions and notices in order; those asked for
    // after the end are in ToStandardError.
    const QList<MessageBoxRequest>& Shown() const { return shown_; }
    const QList<MessageBoxRequest>& ToStandardError() const { return toStandardError_; }
    // How many of the boxes shown were notices (Tell).
    int Notices() const { return notices_; }
    void Clear()
    {
        shown_.clear();
        notices_ = 0;
    }

    int beeps = 0;
    // Runs while a box is open, before a question is answered: what the program
    // does meanwhile (its timers keep running behind a real box).
    std::function<void()> whileOpen;

private:
    // Records the box; false when the end has come and it went to standard error.
    bool Record(const MessageBoxRequest& request);

    QList<MessageAnswer> answers_;
    QList<MessageBoxRequest> shown_;
    QList<MessageBoxRequest> toStandardError_;
    int notices_ = 0;
    bool insideWhileOpen_ = false;
    bool ending_ = false;
};
