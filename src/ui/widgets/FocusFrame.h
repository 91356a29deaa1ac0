#pragma once

#include <QObject>
#include <QPointer>

class QWidget;
class FocusFrameWidget;

// Draws the focus frame around whichever control has the keyboard, in every
// window of the program, from the first focus at start-up on: the styles' own
// marks are faint on icons and look like the selection in lists.
class FocusFrame final : public QObject {
    Q_OBJECT
public:
    explicit FocusFrame(QObject* parent = nullptr);
    ~FocusFrame() override;

    // The control the frame is around now, or none.
    QWidget* Around() const { return control_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Follow(QWidget* control);
    void Place();

    QPointer<QWidget> control_;
    QPointer<FocusFrameWidget> frame_;
};
