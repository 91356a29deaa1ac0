/*
 * Shows a frameless window in the middle of the primary screen until a timer or a key ends it. The
 * constructor lays out the controls and prepares the timer, but only Form_Load writes the release
 * text and starts the countdown. Both ways out meet in EndSplash, where ended_ lets the Ended
 * signal out once.
 */
#include "ui/main/frmSplash.h"

#include "core/Colours.h"
#include "core/Version.h"
#include "ui/widgets/Controls.h"
#include "ui/widgets/Icons.h"
#include "ui/widgets/Painting.h"
#include "ui/widgets/Twips.h"

#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QTimer>

namespace {

QFont ArialBold(double points)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

} // namespace

frmSplash::frmSplash(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QString());
    setFixedSize(Px(5400), Px(2700));
    SetBackColor(this, SplashGreen);

    auto* Shape1 = Named(new QFrame(this), "Shape1", QRect(6, 6, width() - 12, height() - 12));
    Shape1->setStyleSheet(QStringLiteral("border: 2px solid #80ff80; border-radius: 6px;"));

    auto* Image1 = Named(new QLabel(this), "Image1");
    Image1->setPixmap(ClockLogo(96));
    Image1->setGeometry(24, (height() - 96) / 2, 96, 96);

    lblProductName = Named(new QLabel(QStringLiteral("Veltrane"), this), "lblProductName");
    lblProductName->setFont(ArialBold(21.75));
    SetForeColor(lblProductName, SplashLightGreen);
    lblProductName->setGeometry(140, 40, width() - 160, 50);

    lblRev = Named(new QLabel(this), "lblRev");
    lblRev->setFont(ArialBold(11.25));
    SetForeColor(lblRev, White);
    lblRev->setGeometry(140, 100, width() - 160, 30);

    ScaleLayout(this);

    tmrSplash = Named(new QTimer(this), "tmrSplash");
    tmrSplash->setInterval(2000);
    tmrSplash->setSingleShot(true);
    connect(tmrSplash, &QTimer::timeout, this, &frmSplash::EndSplash);

    // Without a screen the window system chooses the position. The size is read after ScaleLayout,
    // so the window is centred at its final size, within the area that task bars leave free.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmSplash::Form_Load()
{
    lblRev->setText(QStringLiteral("Release %1.%2.%3")
                        .arg(VELTRANE_VERSION_MAJOR)
                        .arg(VELTRANE_VERSION_MINOR)
                        .arg(VELTRANE_VERSION_PATCH));
    tmrSplash->start();
}

// Only hides: the timer runs on, so Ended still comes at its time.
void frmSplash::GiveWay() { hide(); }

void frmSplash::keyPressEvent(QKeyEvent* event)
{
    EndSplash();
    event->accept();
}

void frmSplash::EndSplash()
{
    // The timer and a key can both arrive here. The flag is set before the signal, so a slot that
    // runs its own event loop cannot cause a second Ended.
    if (ended_)
        return;
    ended_ = true;
    tmrSplash->stop();
    // Sent before close(), so that a listener can show its window while this one is still open.
    emit Ended();
    close();
}
