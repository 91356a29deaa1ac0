// The clock panel of the main window: the six clocks, the seconds, the Clock Sync
// button, the help icon and the pin.
#include "ui/main/frmMain.h"

#include "core/Colours.h"
#include "core/ZoneTable.h"
#include "ui/sync/SyncController.h"
#include "ui/widgets/Controls.h"
#include "ui/widgets/Icons.h"
#include "ui/widgets/ImageButton.h"
#include "ui/widgets/Painting.h"
#include "ui/widgets/Twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Places the controls from left to right, each measured from the edge of the one before: the clock
// columns, the seconds, then the icons. It also creates sync_, so Sync() may be called only after
// this has run, and a StartSyncRequested or CheckSyncRequested emitted earlier does not reach the
// controller.
void frmMain::BuildClockPanel()
{
    picMain = Named(new QWidget(this), "picMain");
    picMain->setFixedSize(Px(ClientWidth), Px(ClockPanelHeight));

    const int clockWidth = Px(1005);
    const int clockHeight = Px(480);
    const int left = 4;
    const int clockTop = 21;
    for (int i = 0; i < ZoneCount; ++i) {
        // The index i ties a column together: ZoneTable[i] gives the name, lblClock[i] shows it
        // and lblClock1[i] stands below it, still without text.
        lblClock[i] = Named(new QLabel(QLatin1String(ZoneTable[i].name), picMain), "lblClock", i,
                            QRect(left + i * clockWidth, 2, clockWidth, 17));
        lblClock1[i] =
            Named(new QLabel(picMain), "lblClock1", i, QRect(left + i * clockWidth, clockTop, clockWidth, clockHeight));
        for (QLabel* label : {lblClock[i], lblClock1[i]})
            label->setAlignment(Qt::AlignCenter);
    }
    // The seconds follow the last clock: with six columns of 67 pixels they begin at 4 + 6 * 67 =
    // 406.
    const int secondsLeft = left + ZoneCount * clockWidth;
    txtSeconds = Named(new QLineEdit(picMain), "txtSeconds", QRect(secondsLeft, clockTop, Px(435), clockHeight));
    txtSeconds->setAlignment(Qt::AlignCenter);
    txtSeconds->setReadOnly(true); // typed characters are discarded
    // Neither Tab nor a click gives the field the focus, so no cursor appears in it.
    txtSeconds->setFocusPolicy(Qt::NoFocus);
    txtSeconds->setFrame(false);
    SayAs(txtSeconds, QStringLiteral("Seconds"));

    cmdSync = Named(new QPushButton(QStringLiteral("Clock Sync"), picMain), "cmdSync",
                    QRect(Px(ClientWidth) - Px(1215) - 2, 2, Px(1215), Px(225)));
    QFont syncFont(QStringLiteral("MS Serif"));
    syncFont.setPointSizeF(6.75);
    cmdSync->setFont(syncFont);
    SetBackColor(cmdSync, SyncGreen);
    SetForeColor(cmdSync, Black); // on the green and the red, whatever the desktop's colours
    connect(cmdSync, &QPushButton::clicked, this, &frmMain::cmdSync_Click);
    // Must exist before the four connections below, which use it as sender or receiver.
    sync_ = new SyncController(platform_, state_, *this);
    connect(sync_, &SyncController::ButtonChanged, this, &frmMain::DrawSyncButton);
    connect(sync_, &SyncController::OffsetChanged, this, &frmMain::SetTimes);
    // The properties dialog and the system events ask for these through signals.
    connect(this, &frmMain::StartSyncRequested, sync_, &SyncController::StartSync);
    connect(this, &frmMain::CheckSyncRequested, sync_, &SyncController::CheckSync);

    // Centres a 20 pixel icon on the clock row: with a clock height of 32 the top is 21 + 6 = 27.
    const int iconTop = clockTop + (clockHeight - 20) / 2;
    Image3 = IconButton(picMain, "Image3", HelpIcon(), QStringLiteral("Help"),
                        QRect(secondsLeft + Px(435) + 6, iconTop, 20, 20));
    SayAs(Image3, QStringLiteral("Help"), QStringLiteral("Opens the help"));
    connect(Image3, &ImageButton::clicked, this, &frmMain::ShowHelp);

    // QRect::right() is the last pixel inside the rectangle, so adding 5 leaves 4 free pixels
    // between the icons.
    imgOnTop = IconButton(picMain, "imgOnTop", PinIcon(false), QStringLiteral("Stay on Top"),
                          QRect(Image3->geometry().right() + 5, iconTop, 20, 20));
    SayAs(imgOnTop, QStringLiteral("Stay on Top"), QStringLiteral("Keeps the clock above the other windows"));
    connect(imgOnTop, &ImageButton::clicked, this, [this] { SetStayOnTop(true); });

    // Lies exactly over imgOnTop, so only one of the two pins should be visible at a time; this
    // one starts hidden and disabled.
    imgNotTop =
        IconButton(picMain, "imgNotTop", PinIcon(true), QStringLiteral("Don't stay on top"), imgOnTop->geometry());
    SayAs(imgNotTop, QStringLiteral("Don't Stay on Top"), QStringLiteral("Lets other windows cover the clock"));
    imgNotTop->hide();
    imgNotTop->setEnabled(false);
    connect(imgNotTop, &ImageButton::clicked, this, [this] { SetStayOnTop(false); });
    // Runs last, when the panel's controls have their places.
    ScaleLayout(picMain);
}
