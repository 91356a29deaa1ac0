/*
 * Shows a rich-text table file in a window of its own, with Print and Close buttons below the
 * text. The constructor builds the controls once; ShowTable may then be called repeatedly, each
 * call replacing the text and bringing the window to the front.
 */
#include "ui/frmView.h"

#include "platform/RtfReader.h"
#include "ui/Twips.h"
#include "ui/WindowOps.h"
#include "ui/frmSSTables.h"

#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// The table's rows are written in 5-point type; below 8 points they are hard to read.
constexpr double SmallestShownPoints = 8;

} // namespace

frmView::frmView(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmView"));
    // Closing frees the window, so a pointer kept to it must be one that notices, such as a
    // QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Sunrise/Sunset Table"));
    resize(Px(7200), Px(7800));

    rtxtView = new QTextBrowser(this);
    rtxtView->setObjectName(QStringLiteral("rtxtView"));
    rtxtView->setFont(QFont(QStringLiteral("Arial")));
    cmdPrint = new QPushButton(QStringLiteral("Print"), this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    auto* cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdPrint);
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rtxtView);
    layout->addLayout(buttons);

    StayOnTop(this);
}

void frmView::ShowTable(const QString& fileName, const SunTableRequest& shown, frmSSTables* source)
{
    shown_ = shown;
    source_ = source;
    QFile file(fileName);
    // Cleared before the file is tried, so a file that cannot be opened leaves an empty view and
    // not the earlier table.
    rtxtView->clear();
    if (file.open(QIODevice::ReadOnly))
        LoadRtf(file.readAll(), *rtxtView->document(), QStringLiteral("Arial"), SmallestShownPoints);
    rtxtView->moveCursor(QTextCursor::Start);
    show();
    raise();
}
