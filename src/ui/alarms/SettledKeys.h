#pragma once

#include <QElapsedTimer>
#include <QObject>

class QWidget;

// Keys reach a window only once it has been the active window for a moment:
// typing meant for another window, going on as this one appears, answers nothing.
// Mouse clicks are not held back; a click is always aimed.
class SettledKeys final : public QObject {
    Q_OBJECT
public:
    static constexpr int SettleMsecs = 1000;

    // Watches window and the controls it holds now.
    explicit SettledKeys(QWidget& window);

    // True once the window has been active for SettleMsecs without a break.
    bool Settled() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
    QElapsedTimer activeSince_; // invalid while the window is not active
};
