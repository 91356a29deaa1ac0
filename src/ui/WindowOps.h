#pragma once

class QWidget;

// Keeps a window above the others, or releases it, without moving or resizing it.
void StayOnTop(QWidget* window);
void NotOnTop(QWidget* window);
