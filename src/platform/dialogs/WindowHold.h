#pragma once

#include <QObject>
#include <QPointer>

class QDialog;
class QWidget;

// While a box or dialog asks something of a window, that window alone takes no
// input: a click or a key meant for it brings the box forward instead, and the
// window manager's close waits. Every other window of the program, the ringing
// windows above all, stays at the operator's hand, so a question never holds
// the whole program as a modal box would.
class WindowHold final : public QObject {
    Q_OBJECT
public:
    // Holds the top-level window of `owner` (nothing when there is none) while `box`, its parent, lives.
    WindowHold(const QObject* owner, QWidget* box);
    ~WindowHold() override;
    WindowHold(const WindowHold&) = delete;
    WindowHold& operator=(const WindowHold&) = delete;

    QWidget* Held() const { return held_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool IsHeld(const QObject* watched) const;
    void BringBoxForward();

    QPointer<QWidget> held_;
    QPointer<QWidget> box_;
};

// Shows the dialog and waits for its answer (its result) while it holds only the window of
// `asking`: the clock and the ringing windows go on meanwhile. A dialog of ours that stays on top
// keeps it above it.
int RunHeld(QDialog& dialog, const QObject* asking);
