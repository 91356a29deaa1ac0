#include "app/QtPlatformChoice.h"

QByteArray ChosenQtPlatform(const QProcessEnvironment& environment)
{
    // Qt itself takes an empty variable for one that is not set.
    const auto given = [&](const char* name) { return !environment.value(QLatin1String(name)).isEmpty(); };
    if (given("QT_QPA_PLATFORM") || !given("WAYLAND_DISPLAY") || !given("DISPLAY"))
        return {};
    return QByteArrayLiteral("xcb");
}
