#pragma once

#include <QString>

enum class MessageButtons { Ok, OkCancel, YesNo };
enum class MessageIcon { None, Information, Warning, Critical, Question };
enum class MessageAnswer { Ok, Cancel, Yes, No };

struct MessageBoxRequest {
    QString title;
    QString text; // lines joined with carriage returns
    MessageButtons buttons = MessageButtons::Ok;
    MessageIcon icon = MessageIcon::None;
    MessageAnswer defaultButton = MessageAnswer::Ok;
};

// The program's title, used where a message box has no title of its own.
inline QString ProgramTitle() { return QStringLiteral("Veltrane"); }

// Message boxes shown to the operator. Modal: the answer is returned.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    virtual MessageAnswer Show(const MessageBoxRequest& request) = 0;
    // The system's short warning sound.
    virtual void Beep() {}

    void Notice(const QString& text) { Show({ProgramTitle(), text}); }
};
