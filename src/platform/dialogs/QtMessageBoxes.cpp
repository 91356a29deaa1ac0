/*
 * Shows questions as separate boxes and notices in one shared window. Ask builds a box, records it
 * in open_ and returns; the finished signal later takes it out and runs the caller's answer. Tell
 * makes the notice window at its first use and adds to it. DismissAllForEnd sets ending_, which
 * Ask and Tell look at first, and then closes what is open.
 */
#include "platform/dialogs/QtMessageBoxes.h"

#include "platform/dialogs/NoticeWindow.h"
#include "platform/dialogs/WindowHold.h"

#include <QApplication>
#include <QMessageBox>

#include <algorithm>
#include <cstdio>

namespace {

QMessageBox::Icon ToQt(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Critical:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton ToQt(MessageAnswer answer)
{
    switch (answer) {
    case MessageAnswer::Ok:
        return QMessageBox::Ok;
    case MessageAnswer::Cancel:
        return QMessageBox::Cancel;
    case MessageAnswer::Yes:
        return QMessageBox::Yes;
    case MessageAnswer::No:
        return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

QMessageBox::StandardButtons ButtonsOf(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::Ok:
        break;
    }
    return QMessageBox::Ok;
}

// A box must not open below a window of ours that stays on top.
bool AnyWindowOnTop()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [](const QWidget* window) {
        return window->isVisible() && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    });
}

QString DisplayText(const QString& text)
{
    QString display = text;
    return display.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

} // namespace

QtMessageBoxes::QtMessageBoxes(const ComputerClock& clock) : clock_(clock) {}

// The notice window is made without a parent that would delete it.
QtMessageBoxes::~QtMessageBoxes() { delete notices_; }

namespace {

void ToStandardError(const MessageBoxRequest& request)
{
    (void)std::fprintf(stderr, "%s: %s\n", qPrintable(request.title), qPrintable(DisplayText(request.text)));
}

MessageAnswer AnswerOf(int result, const QMessageBox& box, MessageButtons buttons)
{
    switch (result) {
    case QMessageBox::Cancel:
        return MessageAnswer::Cancel;
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    // OK and a box ended without a button, as by done(0), both come here; clickedButton() tells
    // them apart.
    default:
        break;
    }
    // Closing a Yes/No box with Escape answers No; an OK/Cancel box answers Cancel.
    if (box.clickedButton() == nullptr)
        return EscapeAnswer(buttons);
    return MessageAnswer::Ok;
}

} // namespace

void QtMessageBoxes::Ask(const MessageBoxRequest& request, Answered answered)
{
    if (ending_) {
        ToStandardError(request);
        // Here the answer runs before Ask returns, otherwise after it, so a caller must be ready
        // for both.
        if (answered)
            answered(EscapeAnswer(request.buttons));
        return;
    }
    // Sent before AnyWindowOnTop is asked, so a window that gives way by hiding no longer counts.
    emit Opening();
    // An owner that is null or not a widget leaves the box without a parent.
    const auto* owner = qobject_cast<const QWidget*>(request.owner);
    // A child of the window it asks about, so the window manager keeps it there; gone with it.
    auto* box = new QMessageBox(ToQt(request.icon), request.title, DisplayText(request.text),
                                ButtonsOf(request.buttons), owner ? owner->window() : nullptr);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The WindowHold below does the holding; a modal box would block other windows too.
    box->setWindowModality(Qt::NonModal);
    box->setTextFormat(Qt::PlainText);
    box->setAccessibleDescription(DisplayText(request.text)); // a screen reader says the text after the title
    box->setDefaultButton(ToQt(request.defaultButton));
    // Done before show(), since changing the flags of a visible window hides it.
    if (AnyWindowOnTop())
        box->setWindowFlag(Qt::WindowStaysOnTopHint);
    new WindowHold(request.owner, box); // a child of the box: held while it is open
    open_.append(box);
    // A box deleted along with its owner sends no finished: answered then never runs, and the null
    // left in open_ is cleared when a later box finishes.
    connect(box, &QMessageBox::finished, this,
            [this, box, buttons = request.buttons, answered = std::move(answered)](int result) {
                // Taken out before the answer runs, which may itself open a box or end the
                // program.
                open_.removeAll(box);
                open_.removeAll(nullptr);
                const MessageAnswer answer = ending_ ? EscapeAnswer(buttons) : AnswerOf(result, *box, buttons);
                if (answered)
                    answered(answer);
            });
    box->show();
    box->raise();
    box->activateWindow();
}

void QtMessageBoxes::Tell(const MessageBoxRequest& request)
{
    if (ending_) {
        ToStandardError(request);
        return;
    }
    if (!notices_)
        notices_ = new NoticeWindow(clock_);
    // A window just made counts as hidden too; one already on screen sends no signal again.
    if (notices_->isHidden())
        emit Opening();
    notices_->Add(request);
}

void QtMessageBoxes::Beep() { QApplication::beep(); }

void QtMessageBoxes::DismissAllForEnd()
{
    // Set first: closing a box runs its answer, and an Ask made from there must not open another.
    ending_ = true;
    // A copy, since each done() takes its box out of open_; a box deleted meanwhile by an answer
    // reads as null.
    const QList<QPointer<QMessageBox>> open = open_;
    for (const QPointer<QMessageBox>& box : open)
        if (box)
            box->done(0);
    if (notices_)
        notices_->Acknowledge();
}
