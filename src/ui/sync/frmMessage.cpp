/*
 * Builds one warning window and reuses it for each message. ShowMessage puts the text in the
 * label, sets what a screen reader announces and brings the window forward without waiting for an
 * answer. Ok or Escape closes it, and each activation passes through event, which sounds the beep.
 */
#include "ui/sync/frmMessage.h"

#include "platform/dialogs/MessageBoxes.h"
#include "ui/widgets/Controls.h"
#include "ui/widgets/Twips.h"
#include "ui/widgets/WindowOps.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmMessage::frmMessage(MessageBoxes& messages, QWidget* parent) : QWidget(parent, Qt::Window), messages_(messages)
{
    setObjectName(QStringLiteral("frmMessage"));
    setWindowTitle(ProgramTitle());

    Label1 = Named(new QLabel(QStringLiteral("Warning - Unable to Synchronize"), this), "Label1");
    QFont heading = Label1->font();
    heading.setBold(true);
    Label1->setFont(heading);
    lblMessage = Named(new QLabel(this), "lblMessage");
    lblMessage->setWordWrap(true);
    lblMessage->setMinimumWidth(Scaled(320));
    auto* cmdOk = Named(new QPushButton(QStringLiteral("Ok"), this), "cmdOk");
    cmdOk->setDefault(true);
    connect(cmdOk, &QPushButton::clicked, this, &QWidget::close);
    PressedByEscape(this, cmdOk);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(lblMessage);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addStretch();
    layout->addLayout(buttons);
    StayOnTop(this);
}

void frmMessage::ShowMessage(const QString& text)
{
    QString shown = text;
    // The replacement changes shown itself, so the announcement below starts from newlines: "A\rB"
    // fills two lines of the label and is announced as "A B".
    lblMessage->setText(shown.replace(QLatin1Char('\r'), QLatin1Char('\n')));
    // Announced as a warning, with its text; the title is only the program's name.
    SayAsAlert(this, Label1->text(), QString(shown).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    // A window still open keeps its place on the screen.
    if (!isVisible())
        CentreOnScreen(this);
    show();
    raise();
    activateWindow();
}

bool frmMessage::event(QEvent* event)
{
    // This also answers a return from another window, not just the first showing.
    if (event->type() == QEvent::WindowActivate)
        messages_.Beep();
    return QWidget::event(event);
}
