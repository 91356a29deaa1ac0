#pragma once

class QWidget;

// Keeps a window above the others, or releases it, without moving or resizing it.
void StayOnTop(QWidget* window);
void NotOnTop(QWidget* window);
// Puts a window that has not been placed yet in the middle of its screen.
void CentreOnScreen(QWidget* window);
// Places a window that is about to show beside another, below it where there is room,
// else above, to its right or to its left, and wholly on the screen.
void PlaceBeside(QWidget* window, const QWidget* other);
// A shown window that has grown below the bottom of its screen moves up to stay in view.
void KeepInView(QWidget* window);
// The window manager is asked to draw attention to the window (the urgency
// hint), or no longer.
void AskForAttention(QWidget* window);
void StopAskingForAttention(QWidget* window);
// Every window that owner owns closes as it would when answered, and goes.
void CloseOwnedWindows(QWidget* owner);
