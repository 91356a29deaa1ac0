#pragma once

#include <QLabel>

// A picture that answers a click, like the icons of the clock panel.
class ImageButton final : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
