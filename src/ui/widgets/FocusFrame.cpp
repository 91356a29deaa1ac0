#include "ui/widgets/FocusFrame.h"

#include "core/Colours.h"
#include "ui/widgets/Painting.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QWidget>

// The frame itself: a widget above the control's neighbours that lets the
// mouse through.
class FocusFrameWidget final : public QWidget {
public:
    explicit FocusFrameWidget(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("focusFrame"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Orange, which no selection is drawn in, as dark or as light as stands out
        // from what is around the control, with a dotted line inside in black or
        // white, whichever shows more.
        const int background = NumberFromColour(parentWidget()->palette().color(QPalette::Window));
        const int dots = ContrastRatio(Black, background) >= ContrastRatio(White, background) ? Black : White;
        QPainter painter(this);
        painter.setPen(QPen(ColourFromNumber(FocusFrameOn(background)), 2));
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
        painter.setPen(QPen(ColourFromNumber(dots), 1, Qt::DotLine));
        painter.drawRect(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5));
    }
};

namespace {
constexpr int Margin = 3;
}

FocusFrame::FocusFrame(QObject* parent) : QObject(parent)
{
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { Follow(now); });
    Follow(QApplication::focusWidget());
}

FocusFrame::~FocusFrame() { delete frame_; }

void FocusFrame::Follow(QWidget* control)
{
    if (control_)
        control_->removeEventFilter(this);
    // A window that has the focus itself has no control to frame.
    control_ = control && !control->isWindow() ? control : nullptr;
    if (!control_) {
        if (frame_)
            frame_->hide();
        return;
    }
    control_->installEventFilter(this);
    if (!frame_)
        frame_ = new FocusFrameWidget(control_->parentWidget());
    else if (frame_->parentWidget() != control_->parentWidget())
        frame_->setParent(control_->parentWidget());
    Place();
}

void FocusFrame::Place()
{
    if (!control_ || !frame_)
        return;
    // Around the control, or over its edge where the control fills its parent.
    const QRect around = control_->geometry().adjusted(-Margin, -Margin, Margin, Margin);
    frame_->setGeometry(frame_->parentWidget()->rect().contains(around) ? around : control_->geometry());
    frame_->setVisible(control_->isVisible());
    frame_->raise();
}

bool FocusFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == control_) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            Place();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
