#include "platform/dialogs/QtMessageBoxes.h"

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

// The window a box belongs to: the active one, or else any shown window of ours.
QWidget* OwnerWindow()
{
    if (QWidget* active = QApplication::activeWindow(); active && active->isVisible())
        return active;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->windowType() != Qt::ToolTip && window->windowType() != Qt::Popup)
            return window;
    return nullptr;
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

MessageAnswer QtMessageBoxes::Show(const MessageBoxRequest& request)
{
    if (ending_) {
        (void)std::fprintf(stderr, "%s: %s\n", qPrintable(request.title), qPrintable(DisplayText(request.text)));
        return EscapeAnswer(request.buttons);
    }
    emit Opening();
    QMessageBox box(ToQt(request.icon), request.title, DisplayText(request.text), ButtonsOf(request.buttons),
                    OwnerWindow());
    box.setTextFormat(Qt::PlainText);
    box.setAccessibleDescription(DisplayText(request.text)); // a screen reader says the text after the title
    box.setDefaultButton(ToQt(request.defaultButton));
    if (AnyWindowOnTop())
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    open_.append(&box);
    box.show();
    box.raise();
    box.activateWindow();
    const int result = box.exec();
    open_.removeAll(&box);
    if (ending_)
        return EscapeAnswer(request.buttons);
    switch (result) {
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
    if (box.clickedButton() == nullptr)
        return EscapeAnswer(request.buttons);
    return MessageAnswer::Ok;
}

void QtMessageBoxes::Beep() { QApplication::beep(); }

void QtMessageBoxes::DismissAllForEnd()
{
    ending_ = true;
    for (const QPointer<QMessageBox>& box : std::as_const(open_))
        if (box)
            box->done(0);
}
