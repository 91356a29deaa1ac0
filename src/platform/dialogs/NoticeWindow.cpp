/*
 * Keeps one reusable window in step with a NoticeList. Add stores the notice with the clock's
 * time, rebuilds the visible list through Redraw and shows the window. OK and the close box both
 * end in Acknowledge, which empties the list and its widget and hides the window until the next
 * Add. A small accessibility factory, installed by the constructor, makes screen readers take the
 * window as an alert.
 */
#include "platform/dialogs/NoticeWindow.h"

#include "platform/clock/ComputerClock.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

QIcon IconOf(MessageIcon icon)
{
    QStyle* style = QApplication::style();
    switch (icon) {
    case MessageIcon::Information:
        return style->standardIcon(QStyle::SP_MessageBoxInformation);
    case MessageIcon::Warning:
        return style->standardIcon(QStyle::SP_MessageBoxWarning);
    case MessageIcon::Critical:
        return style->standardIcon(QStyle::SP_MessageBoxCritical);
    case MessageIcon::Question:
        return style->standardIcon(QStyle::SP_MessageBoxQuestion);
    case MessageIcon::None:
        break;
    }
    return {};
}

// Read as an alert, as a message box is: its title, then the newest notice.
class NoticesAlert final : public QAccessibleWidget {
public:
    explicit NoticesAlert(NoticeWindow* window) : QAccessibleWidget(window, QAccessible::AlertMessage) {}
};

// Qt asks with an object's class names, the most derived first. Null passes the question on to the
// next factory, so only a NoticeWindow asked for under its own name gets the alert interface.
QAccessibleInterface* NoticesAlertFactory(const QString& className, QObject* object)
{
    auto* window = qobject_cast<NoticeWindow*>(object);
    return window && className == QLatin1String("NoticeWindow") ? new NoticesAlert(window) : nullptr;
}

} // namespace

NoticeWindow::NoticeWindow(const ComputerClock& clock, QWidget* parent)
    // A box, as the window manager sees it, with a close box and no more; above the windows
    // that open after it, the main window at start-up among them, until it is read.
    : QWidget(parent,
              Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                  Qt::WindowCloseButtonHint),
      clock_(clock)
{
    setObjectName(QStringLiteral("frmNotices"));
    // Asked before Qt's own factory, which would read the window as a dialog.
    QAccessible::removeFactory(NoticesAlertFactory);
    // Removed and put back, it stands last in Qt's list, the place asked first, and a second
    // window does not list it twice.
    QAccessible::installFactory(NoticesAlertFactory);
    setAttribute(Qt::WA_ShowWithoutActivating);
    lblNotices = new QLabel(this);
    lblNotices->setObjectName(QStringLiteral("lblNotices"));
    lstNotices = new QListWidget(this);
    lstNotices->setObjectName(QStringLiteral("lstNotices"));
    lstNotices->setWordWrap(true);
    lstNotices->setResizeMode(QListView::Adjust);
    lstNotices->setSelectionMode(QAbstractItemView::NoSelection);
    lstNotices->setAccessibleName(QStringLiteral("Notices"));
    lblNotices->setBuddy(lstNotices);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &NoticeWindow::Acknowledge);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblNotices);
    layout->addWidget(lstNotices, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    layout->addLayout(buttons);
    resize(480, 220);
}

bool NoticeWindow::Add(const MessageBoxRequest& notice)
{
    list_.Add(notice, clock_.Now());
    // Set before show(), so that the newest text is in place when the window appears; a repeat
    // replaces it as well.
    setAccessibleDescription(QString(notice.text).replace(QLatin1Char('\r'), QLatin1Char(' ')));
    Redraw();
    // Read before show(), after which it would no longer tell whether the window was open.
    const bool opening = !isVisible();
    show();
    raise();
    return opening;
}

void NoticeWindow::Redraw()
{
    const QList<GatheredNotice>& notices = list_.Notices();
    // Each entry is written anew against the current day: one from 23:59 gains its date at the
    // first Add after midnight.
    const QDate today = clock_.Now().date();
    lstNotices->clear();
    for (const GatheredNotice& notice : notices)
        lstNotices->addItem(new QListWidgetItem(IconOf(notice.icon), NoticeEntryText(notice, today)));
    lstNotices->scrollToBottom();
    const bool several = notices.size() > 1 || list_.LeftOut() > 0;
    // The number is that of different entries: one notice that came 5 times keeps its plain title,
    // two different ones give "- 2 notices".
    setWindowTitle(several ? QStringLiteral("%1 - %2 notices").arg(notices.first().title).arg(notices.size())
                           : notices.value(0).title);
    QString heading = QStringLiteral("Notices, the oldest first:");
    if (list_.LeftOut() > 0)
        heading += QStringLiteral(" (%1 earlier ones are not listed)").arg(list_.LeftOut());
    lblNotices->setText(heading);
    lblNotices->setVisible(several);
}

void NoticeWindow::Acknowledge()
{
    list_.Clear();
    lstNotices->clear();
    hide();
}

void NoticeWindow::closeEvent(QCloseEvent* event)
{
    // Without WA_DeleteOnClose the window outlives its closing and can be shown again.
    Acknowledge();
    event->accept();
}
