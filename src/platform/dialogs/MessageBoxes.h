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

// What a box answers when it is closed without a choice (Escape, or the end of
// the program): No to a question, Cancel to OK/Cancel, otherwise OK.
inline MessageAnswer EscapeAnswer(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::YesNo:
        return MessageAnswer::No;
    case MessageButtons::OkCancel:
        return MessageAnswer::Cancel;
    case MessageButtons::Ok:
        break;
    }
    return MessageAnswer::Ok;
}

// Message boxes shown to the operator. Modal: the answer is returned.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    virtual MessageAnswer Show(const MessageBoxRequest& request) = 0;
    // The program is ending and nobody may be asked any more: every open box
    // closes with its EscapeAnswer, and from now on no box opens; its text
    // goes to standard error and it answers at once.
    virtual void DismissAllForEnd() = 0;
    // The system's short warning sound.
    virtual void Beep() {}

    void Notice(const QString& text) { Show({ProgramTitle(), text}); }
};
