/*
 * Builds the bar's icon buttons, the ringing button and the status text, and turns counts and
 * failure notes into what they show. Clicks on the icons leave as a single signal that carries the
 * panel. Waiting logbook entries, a gateway failure and record failures are kept in members:
 * ShowStatus joins their short words ahead of the counts, while ShowNotes puts their long words
 * into the status panel's tip and sets its colour. The methods that change those members renew the
 * tip and colour at once but not the text, so the caller has to call ShowStatus afterwards.
 */
#include "ui/main/MainStatusBar.h"

#include "alarms/MissedAlarms.h"
#include "core/Colours.h"
#include "ui/widgets/Painting.h"
#include "ui/widgets/Twips.h"

#include <QLabel>
#include <QPalette>
#include <QToolButton>
#include <QVariant>

MainStatusBar::MainStatusBar(QWidget* parent) : KeyedStatusBar(parent)
{
    setObjectName(QStringLiteral("stsBar"));
    setFixedHeight(Scaled(Px(HeightTwips)));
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
    // Made once and kept hidden until ShowRinging gets a count above 0. A click only emits
    // RingingClick, so the owner of the bar decides which window comes forward.
    ringing_ = new QToolButton(this);
    ringing_->setObjectName(QStringLiteral("Ringing"));
    ringing_->setAutoRaise(true);
    // Reached with the Tab key, while a mouse click leaves the focus where it was.
    ringing_->setFocusPolicy(Qt::TabFocus);
    SetForeColor(ringing_, White);
    SetBackColor(ringing_, AlarmRed);
    QFont bold = ringing_->font();
    bold.setBold(true);
    ringing_->setFont(bold);
    ringing_->hide();
    connect(ringing_, &QToolButton::clicked, this, &MainStatusBar::RingingClick);
    addPermanentWidget(ringing_);
    AddTextPanel(QStringLiteral("Status"), Scaled(120));
    AddMainPanel(MainPanel::Exit, QStringLiteral("Exit"), QStringLiteral(":/icons/exit.png"), QStringLiteral("Exit "),
                 QKeySequence(Qt::ALT | Qt::Key_X), 33);
}

void MainStatusBar::AddMainPanel(MainPanel panel, const QString& key, const QString& icon, const QString& toolTip,
                                 const QKeySequence& shortcut, int width)
{
    QToolButton* button = AddIconPanel(key, QPixmap(icon), toolTip, shortcut, width);
    // panel is captured by value, because the parameter is gone by the time a click comes.
    connect(button, &QToolButton::clicked, this, [this, panel] { emit PanelClick(panel); });
}

void MainStatusBar::ShowStatus(int alarmCount, int setAlarmCount, bool loggingOn, bool internetClock, int missedCount)
{
    // The order here is the order read: waiting logbook entries, gateway failure, record failures,
    // missed alarms. Empty parts are left out, so that no stray comma appears.
    QStringList firsts;
    if (!logbookWaiting_.isEmpty())
        firsts << logbookWaiting_;
    if (!gatewayFailure_.isEmpty())
        firsts << gatewayFailure_;
    firsts << recordFailures_;
    if (const QString missed = MissedStatusText(missedCount); !missed.isEmpty())
        firsts << missed;
    const QString first = firsts.join(QStringLiteral(", "));
    // With nothing ahead, alarmCount 3, setAlarmCount 2, logging on and no internet clock, this
    // gives "3 alarms, 2 set, Logging On, System Clock".
    SetPanelText(QStringLiteral("Status"),
                 (first.isEmpty() ? QString() : first + QStringLiteral(", ")) +
                     QString::number(alarmCount) + QStringLiteral(" alarms, ") + QString::number(setAlarmCount) +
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

void MainStatusBar::ShowRecordFailure(const QString& status, const QString& tip)
{
    // The status words serve as the key: a repeat keeps the first tip, and the two lists stay
    // equally long. No method takes an entry out, so a record failure stands as long as the bar
    // does.
    if (recordFailures_.contains(status))
        return;
    recordFailures_ << status;
    recordTips_ << tip;
    ShowNotes();
}

void MainStatusBar::ShowLogbookWaiting(const QString& status, const QString& tip)
{
    logbookWaiting_ = status;
    // An empty status drops the tip as well, so a caller may pass a tip even when nothing waits.
    logbookTip_ = status.isEmpty() ? QString() : tip;
    ShowNotes();
}

void MainStatusBar::ShowGatewayFailure(const QString& status, const QString& detail)
{
    // A later failure replaces the earlier one. The status must not be empty, since
    // ClearGatewayFailure and ShowNotes take an empty one to mean that no failure stands.
    gatewayFailure_ = status;
    gatewayTip_ = detail + QStringLiteral(". This stays until an overdue alarm's gateway ends with status 0.");
    ShowNotes();
}

void MainStatusBar::ClearGatewayFailure()
{
    if (gatewayFailure_.isEmpty())
        return;
    gatewayFailure_.clear();
    gatewayTip_.clear();
    ShowNotes();
}

void MainStatusBar::ShowNotes()
{
    QStringList notes;
    for (const QString& note : {logbookTip_, gatewayTip_}) {
        if (!note.isEmpty())
            notes << note;
    }
    notes << recordTips_;
    SetPanelNote(QStringLiteral("Status"), notes.join(QLatin1Char('\n')));
    // Red while logbook entries wait or an overdue alarm's gateway failed; the bar's own look otherwise.
    QLabel* panel = TextPanel(QStringLiteral("Status"));
    // Record failures do not count here: they add to the text and the tip but leave the colour
    // alone.
    if (!logbookWaiting_.isEmpty() || !gatewayFailure_.isEmpty()) {
        SetBackColor(panel, AlarmRed);
        SetForeColor(panel, White);
    } else {
        // An invalid QVariant removes the dynamic property, and an empty palette lets the panel
        // inherit the bar's colours again.
        panel->setProperty("BackColor", QVariant());
        panel->setProperty("ForeColor", QVariant());
        panel->setAutoFillBackground(false);
        panel->setPalette(QPalette());
    }
}

void MainStatusBar::SetFlash(bool on)
{
    // A change that shows on any desktop, and the window manager's attention hint;
    // the text on it white.
    QPalette bar = window()->palette();
    if (on) {
        bar.setColor(QPalette::Window, ColourFromNumber(AlarmRed));
        bar.setColor(QPalette::WindowText, ColourFromNumber(White));
    }
    // The palette was copied from the window and not from the bar, so with on false this puts the
    // normal colours back.
    setPalette(bar);
    setAutoFillBackground(on);
}
