#pragma once

#include "platform/MessageBoxes.h"

#include <QList>

// Test double: records every box and answers from a script, or with the
// box's default button once the script is used up. Never blocks.
class ScriptedMessageBoxes final : public MessageBoxes {
public:
    MessageAnswer Show(const MessageBoxRequest& request) override;

    void QueueAnswer(MessageAnswer answer) { answers_.append(answer); }
    const QList<MessageBoxRequest>& Shown() const { return shown_; }
    void Clear() { shown_.clear(); }

private:
    QList<MessageAnswer> answers_;
    QList<MessageBoxRequest> shown_;
};
