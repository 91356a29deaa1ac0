/*
 * Takes a short note and a time from the operator and hands them to the logbook writer as one NT
 * entry. After OK the window closes, unless the writer answers Waiting. In that case the fields
 * are locked and the window stays until WaitingChanged finds the entry no longer waiting.
 */
#include "ui/logbook/frmNote.h"

#include "logbook/LogbookWriter.h"
#include "program/ProgramState.h"
#include "ui/widgets/Controls.h"
#include "ui/widgets/Twips.h"
#include "ui/widgets/TimeField.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmNote::frmNote(LogbookWriter& writer, const ProgramState& state, const QString& clockTime, QWidget* parent)
    : QWidget(parent, Qt::Window), writer_(writer), state_(state)
{
    setObjectName(QStringLiteral("frmNote"));
    // Closing deletes the window, so it has to be created with new, and its members must not be
    // used once it has closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Write a note to the Logbook (Max. 60 characters)"));

    // Null when no alarm is selected. The label keeps the message found now, while cmdOK_Click
    // looks up the selection again.
    const AlarmRecord* alarm = state_.Selected();
    auto* lblAlarm = Named(new QLabel(alarm ? alarm->Message : QString(), this), "lblAlarm");
    QFont bold = lblAlarm->font();
    bold.setBold(true);
    lblAlarm->setFont(bold);
    txtNote = Named(new QLineEdit(this), "txtNote");
    // The limit covers the typed text alone; the alarm's message and the time are added to the
    // entry on top of it.
    txtNote->setMaxLength(60);
    txtNote->setMinimumWidth(Scaled(360));
    SayAs(txtNote, QStringLiteral("Note"),
          QStringLiteral("Up to 60 characters about ") + (alarm ? alarm->Message : QString()));
    auto* Label1 = Named(new QLabel(QStringLiteral("Time for Note"), this), "Label1");
    edtTime = Named(new TimeField(this), "edtTime");
    edtTime->SetValue(clockTime);
    edtTime->setFixedWidth(Scaled(60));
    LabelFor(Label1, edtTime);
    cmdOK = Named(new QPushButton(QStringLiteral("Record in Logbook"), this), "cmdOK");
    cmdOK->setDefault(true);
    cmdCancel = Named(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel");
    lblWaiting = Named(new QLabel(this), "lblWaiting");
    lblWaiting->setWordWrap(true);
    lblWaiting->setStyleSheet(QStringLiteral("color: #c00000"));
    lblWaiting->hide();
    connect(cmdOK, &QPushButton::clicked, this, &frmNote::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
    PressedByEscape(this, cmdCancel);
    // A plain QWidget does not pass Enter to its default button as a QDialog does. Going through
    // click() also means that Enter does nothing once ShowWaiting has disabled the button.
    connect(txtNote, &QLineEdit::returnPressed, cmdOK, &QPushButton::click);

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize); // framed as the main window is, so it opens beside it
    layout->addWidget(lblAlarm);
    layout->addWidget(txtNote);
    auto* time = new QHBoxLayout;
    time->addWidget(Label1);
    time->addWidget(edtTime);
    time->addStretch();
    time->addWidget(cmdOK);
    time->addWidget(cmdCancel);
    layout->addLayout(time);
    layout->addWidget(lblWaiting);
    txtNote->setFocus();
}

void frmNote::cmdOK_Click()
{
    // The alarm may have gone meanwhile; the note the operator typed is kept all the same.
    const AlarmRecord* alarm = state_.Selected();
    // With the alarm "Door open", the note "checked" and the time 14:05, the parts read "Door
    // open: checked (14:05)". Without an alarm the text starts with the colon and the entry is not
    // marked as a safety one.
    const LogbookWriter::Outcome outcome = writer_.WriteLogEntry(
        QStringLiteral("NT"), alarm && alarm->Safety, (alarm ? alarm->Message : QString()) + QStringLiteral(": "),
        txtNote->text(), QStringLiteral(" (") + edtTime->Value() + QLatin1Char(')'));
    // The number is taken straight after the write, before another entry can become the last one.
    if (outcome == LogbookWriter::Outcome::Waiting)
        ShowWaiting(writer_.LastEntryNumber());
    else
        close();
}

void frmNote::ShowWaiting(std::uint64_t entry)
{
    // The entry waits with the others; recording it again would write it twice.
    txtNote->setReadOnly(true);
    edtTime->setEnabled(false);
    cmdOK->setEnabled(false);
    // Only the caption changes: the button still closes the window, and the entry stays with the
    // writer.
    cmdCancel->setText(QStringLiteral("Close"));
    cmdCancel->setFocus();
    lblWaiting->setText(QStringLiteral("Not in the logbook yet: %1. The note waits and is written as soon as the "
                                       "logbook can be written again; this window then closes. Closing it now "
                                       "keeps the note waiting.")
                            .arg(writer_.WaitingReason().Text()));
    lblWaiting->show();
    // The signal tells of changes to the waiting entries in general, so this window checks its own
    // number. With this as the context, the connection ends when the window is deleted, and the
    // lambda cannot run on a dead window.
    connect(&writer_, &LogbookWriter::WaitingChanged, this, [this, entry] {
        if (!writer_.Waits(entry))
            close();
    });
}
