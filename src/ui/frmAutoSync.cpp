#include "ui/frmAutoSync.h"

#include "program/ProgramState.h"
#include "sync/SyncAttempt.h"
#include "ui/Controls.h"
#include "ui/Icons.h"
#include "ui/WindowOps.h"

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
    lblMessage->setMinimumWidth(300);
    lblStatus = Named(new QLabel(this), "lblStatus");
    cmdCancel = Named(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel");
    connect(cmdCancel, &QPushButton::clicked, this, &frmAutoSync::cmdCancel_Click);

    auto* layout = new QGridLayout(this);
    layout->addWidget(Image1, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(lblMessage, 0, 1);
    layout->addWidget(lblStatus, 1, 1);
    layout->addWidget(cmdCancel, 2, 0, 1, 2, Qt::AlignHCenter);

    connect(attempt_, &SyncAttempt::PostponeRequested, this, &frmAutoSync::PostponeRequested);
    connect(attempt_, &SyncAttempt::OffsetChanged, this, &frmAutoSync::OffsetChanged);
    connect(attempt_, &SyncAttempt::Failed, this, &frmAutoSync::Failed);
    connect(attempt_, &SyncAttempt::TimeSet, this, [this] { lblStatus->setText(QStringLiteral("Time set")); });
    connect(attempt_, &SyncAttempt::Ended, this, [this] {
        emit AttemptEnded();
        hide();
    });
    CentreOnScreen(this);
}

bool frmAutoSync::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
        // A window manager may not activate a new window: showing it starts the attempt.
        shownNotActive_ = true;
        Form_Activate();
        break;
    case QEvent::WindowActivate:
        // The activation that follows the showing belongs to the attempt already started;
        // a later one (the operator comes back to the window) starts a new attempt.
        if (shownNotActive_)
            shownNotActive_ = false;
        else if (!attempt_->Answering())
            Form_Activate();
        break;
    case QEvent::Hide:
        shownNotActive_ = false;
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void frmAutoSync::Form_Activate()
{
    lblMessage->setText(QStringLiteral("Veltrane - now synchronizing clock with: ") + state_.settings.SyncSite);
    lblStatus->setText(QStringLiteral("Connecting ..."));
    StayOnTop(this);
    attempt_->Start(AutoUpdate);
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
