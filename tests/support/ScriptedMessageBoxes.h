#pragma once

#include "platform/dialogs/MessageBoxes.h"

#include <QList>

#include <functional>

// Test double: records every box and answers from a script, or with the
// box's default button once the script is used up. Never blocks.
class ScriptedMessageBoxes final : public MessageBoxes {
public:
    MessageAnswer Show(const MessageBoxRequest& request) override;
    void Beep() override { ++beeps; }
    void DismissAllForEnd() override;

    void QueueAnswer(MessageAnswer answer) { answers_.append(answer); }
    // The boxes that opened; those asked for after the end are in ToStandardError.
    const QList<MessageBoxRequest>& Shown() const { return shown_; }
    const QList<MessageBoxRequest>& ToStandardError() const { return toStandardError_; }
    void Clear() { shown_.clear(); }

    int beeps = 0;
    // Runs while a box is open, before it is answered: what the program does
    // meanwhile (its timers keep running behind a real box).
    std::function<void()> whileOpen;

private:
    QList<MessageAnswer> answers_;
    QList<MessageBoxRequest> shown_;
    QList<MessageBoxRequest> toStandardError_;
    bool insideWhileOpen_ = false;
    bool ending_ = false;
};
