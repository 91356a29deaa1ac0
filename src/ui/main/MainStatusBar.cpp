#include "ui/main/MainStatusBar.h"

#include "alarms/MissedAlarms.h"
#include "core/Colours.h"
#include "ui/widgets/Painting.h"
#include "ui/widgets/Twips.h"

#include <QLabel>
#include <QToolButton>

MainStatusBar::MainStatusBar(QWidget* parent) : KeyedStatusBar(parent)
{
    setObjectName(QStringLiteral("stsBar"));
    setFixedHeight(Px(HeightTwips));
    setSizeGripEnabled(false);
    // Each icon has a key of its own, shown in its tip; no control of the main window uses these.
    AddMainPanel(MainPanel::Calc, QStringLiteral("Calc"), QStringLiteral(":/icons/calc.png"),
                 QStringLiteral("Calculate Times"), QKeySequence(Qt::ALT | Qt::Key_C), 38);
    AddMainPanel(MainPanel::Alarm, QStringLiteral("Alarm"), QStringLiteral(":/icons/alarm.png"),
                 QStringLiteral("Alarm Set"), QKeySequence(Qt::ALT | Qt::Key_A), 38);
    AddMainPanel(MainPanel::Props, QStringLiteral("Props"), QStringLiteral(":/icons/props.png"),
                 QStringLiteral("Set Clock Properties"), QKeySequence(Qt::ALT | Qt::Key_P), 38);
    AddMainPanel(MainPanel::Log, QStringLiteral("Log"), QStringLiteral(":/icons/log.png"), QStringLiteral("Logbook"),
                 QKeySequence(Qt::ALT | Qt::Key_L), 38);
    ringing_ = new QToolButton(this);
    ringing_->setObjectName(QStringLiteral("Ringing"));
    ringing_->setAutoRaise(true);
    ringing_->setFocusPolicy(Qt::TabFocus);
    ringing_->setStyleSheet(QStringLiteral("color: white; background: #c00000; font-weight: bold"));
    ringing_->hide();
    connect(ringing_, &QToolButton::clicked, this, &MainStatusBar::RingingClick);
    addPermanentWidget(ringing_);
    AddTextPanel(QStringLiteral("Status"), 120);
    AddMainPanel(MainPanel::Exit, QStringLiteral("Exit"), QStringLiteral(":/icons/exit.png"), QStringLiteral("Exit "),
                 QKeySequence(Qt::ALT | Qt::Key_X), 33);
}

void MainStatusBar::AddMainPanel(MainPanel panel, const QString& key, const QString& icon, const QString& toolTip,
                                 const QKeySequence& shortcut, int width)
{
    QToolButton* button = AddIconPanel(key, QPixmap(icon), toolTip, shortcut, width);
    connect(button, &QToolButton::clicked, this, [this, panel] { emit PanelClick(panel); });
}

void MainStatusBar::ShowStatus(int alarmCount, int setAlarmCount, bool loggingOn, bool internetClock, int missedCount)
{
    QString first = MissedStatusText(missedCount);
    if (recordFailed_)
        first = first.isEmpty() ? RecordFailedStatus() : RecordFailedStatus() + QStringLiteral(", ") + first;
    SetPanelText(QStringLiteral("Status"),
                 (first.isEmpty() ? QString() : first + QStringLiteral(", ")) + QString::number(alarmCount) +
                     QStringLiteral(" alarms, ") + QString::number(setAlarmCount) +
                     (loggingOn ? QStringLiteral(" set, Logging On") : QStringLiteral(" set, Logging Off")) +
                     (internetClock ? QStringLiteral(", Internet Clock") : QStringLiteral(", System Clock")));
}

void MainStatusBar::ShowRinging(int count, const QKeySequence& nextKey)
{
    ringing_->setVisible(count > 0);
    ringing_->setText(QStringLiteral("%1 ringing").arg(count));
    // The key itself is the ringing windows' own, reaching them from every window.
    const QString alarms = count == 1 ? QStringLiteral("1 alarm rings") : QStringLiteral("%1 alarms ring").arg(count);
    ringing_->setAccessibleName(alarms);
    ringing_->setToolTip(alarms + QStringLiteral(": ") + nextKey.toString(QKeySequence::NativeText) +
                         QStringLiteral(" brings the oldest unanswered one to the keyboard, and then the next"));
}

void MainStatusBar::ShowRecordFailure(const QString& reason)
{
    recordFailed_ = true;
    SetPanelNote(QStringLiteral("Status"), RecordFailedTip(reason));
}

void MainStatusBar::SetFlash(bool on)
{
    // A change that shows on any desktop, and the window manager's attention hint.
    QPalette bar = window()->palette();
    if (on)
        bar.setColor(QPalette::Window, ColourFromNumber(SyncRed));
    setPalette(bar);
    setAutoFillBackground(on);
}
