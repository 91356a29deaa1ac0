#pragma once

#include <QAbstractButton>

// A picture that acts as a button, like the icons of the clock panel: Tab
// reaches it, and Space, Return or Enter press it.
class ImageButton final : public QAbstractButton {
    Q_OBJECT
public:
    using QAbstractButton::QAbstractButton;

    void setPixmap(const QPixmap& picture);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPixmap picture_;
};
