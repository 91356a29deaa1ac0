/*
 * Picks xcb over Wayland where both displays exist, and words the reason when no display can be
 * opened. Both functions only read the environment they are given. main writes the first one's
 * answer into QT_QPA_PLATFORM and reads the environment afresh for the second, so a chosen xcb is
 * judged like one the user named.
 */
#include "app/QtPlatformChoice.h"

#include <QDir>

QByteArray ChosenQtPlatform(const QProcessEnvironment& environment)
{
    // Qt itself takes an empty variable for one that is not set.
    const auto given = [&](const char* name) { return !environment.value(QLatin1String(name)).isEmpty(); };
    if (given("QT_QPA_PLATFORM") || !given("WAYLAND_DISPLAY") || !given("DISPLAY"))
        return {};
    return QByteArrayLiteral("xcb");
}

QString NoDisplayReason(const QProcessEnvironment& environment, const QString& pluginFolder)
{
    // Qt takes plugin options after a colon, so "xcb:option" counts as "xcb" here. An unset
    // variable leaves platform empty.
    const QString platform = environment.value(QStringLiteral("QT_QPA_PLATFORM")).section(QLatin1Char(':'), 0, 0);
    const bool x = !environment.value(QStringLiteral("DISPLAY")).isEmpty();
    const bool wayland = !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
    const bool waylandPlatform = QDir(pluginFolder).exists(QStringLiteral("libqwayland-generic.so"));
    const QString noWayland = QStringLiteral("Qt's Wayland platform is not installed (package qt6-wayland)");
    if (platform == QLatin1String("xcb") && !x)
        return QStringLiteral("Veltrane: no X display to open its windows on: DISPLAY is not set");
    if (platform.startsWith(QLatin1String("wayland")) && !wayland)
        return QStringLiteral("Veltrane: no Wayland display to open its windows on: WAYLAND_DISPLAY is not set");
    if (platform.startsWith(QLatin1String("wayland")) && !waylandPlatform)
        return QStringLiteral("Veltrane: cannot open its windows on Wayland: ") + noWayland;
    // A named platform that passed the checks above, such as offscreen, is left to Qt; with none
    // named, an X display is enough.
    if (!platform.isEmpty() || x)
        return {};
    if (!wayland)
        return QStringLiteral(
            "Veltrane: no display to open its windows on: neither DISPLAY nor WAYLAND_DISPLAY is set");
    if (!waylandPlatform)
        return QStringLiteral("Veltrane: no X display (DISPLAY is not set), and for the Wayland display ") + noWayland;
    return {};
}
