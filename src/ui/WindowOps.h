#pragma once

class QWidget;

// Keeps a window above the others, or releases it, without moving or resizing it.
void StayOnTop(QWidget* window);
void NotOnTop(QWidget* window);
// Puts a window that has not been placed yet in the middle of its screen.
void CentreOnScreen(QWidget* window);
