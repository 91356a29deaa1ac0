#pragma once

#include <QByteArray>
#include <QProcessEnvironment>

// The Qt platform plugin the program asks for, or empty to leave the choice to Qt.
// The program places, raises and keeps its windows on top, which Wayland lets no
// client do; so in a Wayland session that has an X display (XWayland) it runs on
// xcb, unless QT_QPA_PLATFORM names a platform.
QByteArray ChosenQtPlatform(const QProcessEnvironment& environment);

// Why no window could open, as one line for standard error, or empty when a
// display is there to try: no display named, or Wayland named without Qt's
// Wayland platform among the platform plugins in pluginFolder.
QString NoDisplayReason(const QProcessEnvironment& environment, const QString& pluginFolder);
