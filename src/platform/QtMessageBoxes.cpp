/*
 * Translates a message box request into a modal QMessageBox and the button pressed back into the
 * program's own answer. The helpers map icon, default button and button set; Show then blocks in
 * exec until the operator answers.
 */
#include "platform/QtMessageBoxes.h"

#include <QApplication>
#include <QMessageBox>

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
    // Reached for None, and for a value outside the enum, since the switch has no default.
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

} // namespace

MessageAnswer QtMessageBoxes::Show(const MessageBoxRequest& request)
{
    QString text = request.text;
    // The pairs must go first: "a\r\nb" becomes "a\nb", while replacing single carriage returns
    // first would turn it into two line breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(ToQt(request.icon), request.title, text, ButtonsOf(request.buttons), QApplication::activeWindow());
    // Without this Qt guesses the format, and a text holding something like a tag could be shown
    // as rich text.
    box.setTextFormat(Qt::PlainText);
    // Qt ignores a default that is not among the box's buttons, so a Yes/No request left at Ok
    // gets the default Qt picks itself.
    box.setDefaultButton(ToQt(request.defaultButton));
    switch (box.exec()) {
    case QMessageBox::Cancel:
        return MessageAnswer::Cancel;
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    default:
        break;
    }
    // Closing a Yes/No box with Escape answers No; an OK/Cancel box answers Cancel.
    if (request.buttons == MessageButtons::YesNo && box.clickedButton() == nullptr)
        return MessageAnswer::No;
    return MessageAnswer::Ok;
}

void QtMessageBoxes::Beep() { QApplication::beep(); }
