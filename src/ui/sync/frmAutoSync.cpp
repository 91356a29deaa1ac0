#include "ui/sync/frmAutoSync.h"

#include "program/ProgramState.h"
#include "sync/SyncAttempt.h"
#include "ui/widgets/Controls.h"
#include "ui/widgets/Twips.h"
#include "ui/widgets/Icons.h"
#include "ui/widgets/WindowOps.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

frmAutoSync::frmAutoSync(const Platform& platform, ProgramState& state, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), state_(state),
      attempt_(new SyncAttempt(platform, state, this))
{
    setObjectName(QStringLiteral("frmAutoSync"));
    setWindowTitle(QStringLiteral(" "));

    Image1 = Named(new QLabel(this), "Image1");
    Image1->setPixmap(ClockLogo(48));
    lblMessage = Named(new QLabel(this), "lblMessage");
    lblMessage->setWordWrap(true);
    lblMessage->setMinimumWidth(Scaled(300));
    lblStatus = Named(new QLabel(this), "lblStatus");
    cmdCancel = Named(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel");
    connect(cmdCancel, &QPushButton::clicked, this, &frmAutoSync::cmdCancel_Click);
    PressedByEscape(this, cmdCancel);

    auto* layout = new QGridLayout(this);
    layout->addWidget(Image1, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(lblMessage, 0, 1);
    layout->addWidget(lblStatus, 1, 1);
    layout->addWidget(cmdCancel, 2, 0, 1, 2, Qt::AlignHCenter);

    connect(attempt_, &SyncAttempt::PostponeRequested, this, &frmAutoSync::PostponeRequested);
    connect(attempt_, &SyncAttempt::OffsetChanged, this, &frmAutoSync::OffsetChanged);
    connect(attempt_, &SyncAttempt::Failed, this, &frmAutoSync::Failed);
    connect(attempt_, &SyncAttempt::TimeSet, this, [this] {
        lblStatus->setText(QStringLiteral("Time set"));
        SayWhatRuns();
    });
    connect(attempt_, &SyncAttempt::Ended, this, [this] {
        emit AttemptEnded();
        hide();
    });
}

void frmAutoSync::StartAttempt()
{
    lblMessage->setText(QStringLiteral("Veltrane - now synchronizing clock with: ") + state_.settings.SyncSite);
    lblStatus->setText(QStringLiteral("Connecting ..."));
    SayWhatRuns();
    if (!isVisible())
        CentreOnScreen(this); // as large as the server's name and the font make the message
    // Shown before the request, so that a request failing at once hides it again;
    // no events run in between, as SyncBusy is set only by the start.
    show();
    raise();
    activateWindow();
    attempt_->Start(AutoUpdate);
}

void frmAutoSync::SayWhatRuns()
{
    // The title is blank: a screen reader announces the window by the button's
    // name that started it, with what it does now.
    SayAsAlert(this, QStringLiteral("Clock Sync"), lblMessage->text() + QStringLiteral(". ") + lblStatus->text());
}

void frmAutoSync::cmdCancel_Click()
{
    attempt_->Cancel();
    hide();
}

void frmAutoSync::closeEvent(QCloseEvent* event)
{
    // The close box is the Cancel button while an attempt runs.
    if (attempt_->Running())
        cmdCancel_Click();
    event->accept();
}
