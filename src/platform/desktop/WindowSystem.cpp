/*
 * Works out whether windows can be kept on top and holds the notice for when they cannot. The
 * platform name settles it at once, no for Wayland and yes for others, except on xcb, where the
 * window manager's published list is read over Qt's own X connection. If no such list can be read,
 * the answer is yes, so the notice is not given on a mere lack of information.
 */
#include "platform/desktop/WindowSystem.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

// The argument 1 asks only for an atom that exists, so an unknown name gives XCB_ATOM_NONE instead
// of being created on the server. A failed request gives the same. The caller owns an xcb reply
// and must release it with free, hence the deleter.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 1, static_cast<uint16_t>(qstrlen(name)), name);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The window manager names the states it offers on the root window
// (_NET_SUPPORTED). With no window manager there is nobody to move or cover
// the windows but other programs, and nothing to tell.
bool XWindowManagerOffersAbove(xcb_connection_t* connection)
{
    const xcb_atom_t supported = Atom(connection, "_NET_SUPPORTED");
    // If the server does not know the name, no window manager can have published a list under it.
    if (supported == XCB_ATOM_NONE)
        return true;
    const xcb_atom_t above = Atom(connection, "_NET_WM_STATE_ABOVE");
    // The root window of the first screen is the one asked.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // The length counts 32-bit units, so at most 4096 atoms are fetched; the 0 after the
    // connection leaves the property in place.
    const xcb_get_property_cookie_t cookie = xcb_get_property(connection, 0, root, supported, XCB_ATOM_ATOM, 0, 4096);
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &free);
    // Type NONE means the root window has no such property.
    if (!reply || reply->type == XCB_ATOM_NONE)
        return true;
    // Here a list does exist. Atoms are 32-bit items, so another format cannot be read as one, and
    // a state name unknown to the server cannot be in it.
    if (reply->format != 32 || above == XCB_ATOM_NONE)
        return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    // The length comes in bytes: 240 bytes hold 60 atoms.
    const int count = xcb_get_property_value_length(reply.get()) / static_cast<int>(sizeof(xcb_atom_t));
    return std::find(atoms, atoms + count, above) != atoms + count;
}

} // namespace

bool WindowsCanStayOnTop()
{
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QLatin1String("wayland")))
        return false;
    if (platform != QLatin1String("xcb"))
        return true; // no window system to ask (offscreen)
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // Without an X11 interface or a connection there is nothing to query, and the answer stays
    // yes.
    return !x11 || !x11->connection() || XWindowManagerOffersAbove(x11->connection());
}

QString StayOnTopLostNotice()
{
    // Paragraphs are parted by carriage returns, as message box texts are.
    return QStringLiteral("This window system cannot keep Veltrane's windows on top of others or place them on the "
                          "screen, so a ringing alarm can open behind other windows or over another alarm, and "
                          "Stay on Top does nothing.\r\rAn X session gives this back, and so does starting Veltrane "
                          "with QT_QPA_PLATFORM=xcb in a Wayland session that has XWayland.");
}
