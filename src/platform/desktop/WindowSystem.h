#pragma once

#include <QString>

// What the window system lets the program do with its windows.
// False on Wayland, where no program may keep a window above others or place
// it, and under an X window manager that offers no stay-on-top state.
bool WindowsCanStayOnTop();

// The start-up notice when they cannot: what the operator loses and how to get it back.
QString StayOnTopLostNotice();
