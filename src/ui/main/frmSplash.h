#pragma once

#include <QWidget>

class QLabel;
class QTimer;

// The first window: product name and release for two seconds, or until a key
// is pressed, then the main window, exactly once.
class frmSplash final : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);

    void Form_Load();
    // A message box opens: the splash, which stays on top, goes out of its way.
    void GiveWay();

signals:
    // The splash has ended: the main window is to be shown.
    void Ended();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void EndSplash();

    QLabel* lblProductName = nullptr;
    QLabel* lblRev = nullptr;
    QTimer* tmrSplash = nullptr;
    bool ended_ = false;
};
