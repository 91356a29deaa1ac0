#pragma once

#include <QString>

#include <functional>

class QObject;

enum class MessageButtons { Ok, OkCancel, YesNo };
enum class MessageIcon { None, Information, Warning, Critical, Question };
enum class MessageAnswer { Ok, Cancel, Yes, No };

struct MessageBoxRequest {
    QString title;
    QString text; // lines joined with carriage returns
    MessageButtons buttons = MessageButtons::Ok;
    MessageIcon icon = MessageIcon::None;
    MessageAnswer defaultButton = MessageAnswer::Ok;
    // The window that asks (or any widget in it): the box holds that window alone.
    const QObject* owner = nullptr;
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

// Message boxes shown to the operator. None of them waits: the call returns at
// once, the clock and the ringing windows go on while a box is open, and an
// answer comes back when it is given.
class MessageBoxes {
public:
    using Answered = std::function<void(MessageAnswer)>;

    virtual ~MessageBoxes() = default;
    // A question, or what is wrong with a step the operator took in a window: the
    // box holds the request's owner alone until it is answered, and every other
    // window (a ringing one above all) stays answerable. `answered`, if given,
    // runs with the answer.
    virtual void Ask(const MessageBoxRequest& request, Answered answered = {}) = 0;
    // A notice of the program's own work (the minute, a save, the logbook, the
    // sync, the sound): shown, holding nothing. Notices gather in one window,
    // each with its time; the same notice again is counted there, not shown twice.
    virtual void Tell(const MessageBoxRequest& request) = 0;
    // The program is ending and nobody may be asked any more: every open box
    // closes with its EscapeAnswer, and from now on no box opens; its text
    // goes to standard error and a question is answered at once.
    virtual void DismissAllForEnd() = 0;
    // The system's short warning sound.
    virtual void Beep() {}

    void Notice(const QString& text) { Tell({ProgramTitle(), text}); }
    // What is wrong with the step the operator just took in `window`: it holds that window until read.
    void NoticeFor(const QObject* window, const QString& text)
    {
        Ask({ProgramTitle(), text, MessageButtons::Ok, MessageIcon::None, MessageAnswer::Ok, window});
    }
};
