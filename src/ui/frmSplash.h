#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QTimer;

// The first window: product name and release for two seconds, or until a key
// is pressed, then the main window, exactly once.
class frmSplash final : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(std::function<void()> showMainWindow, QWidget* parent = nullptr);

    void Form_Load();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void EndSplash();

    std::function<void()> showMainWindow_;
    QLabel* lblProductName = nullptr;
    QLabel* lblRev = nullptr;
    QTimer* tmrSplash = nullptr;
    bool ended_ = false;
};
