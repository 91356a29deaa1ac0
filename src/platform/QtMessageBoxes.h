#pragma once

#include "platform/MessageBoxes.h"

// Message boxes as QMessageBox; carriage returns become line breaks.
class QtMessageBoxes final : public MessageBoxes {
public:
    MessageAnswer Show(const MessageBoxRequest& request) override;
    void Beep() override;
};
