#include "WorkArea.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QScreen>
#include <QSizeF>

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>

// X11: with more than one monitor the desktop's _NET_WORKAREA is the union of
// all monitors (one rectangle for the whole screen), which Qt then ignores and
// gives each monitor whole. What the docks reserve is read here instead.

namespace {

struct FreeDeleter
{
    void operator()(void* p) const { std::free(p); } // NOLINT(cppcoreguidelines-no-malloc): xcb replies
};
template <class T>
using Reply = std::unique_ptr<T, FreeDeleter>;

// The atom named `name`; none if no client has named it yet, unless `make`.
xcb_atom_t Atom(xcb_connection_t* c, const std::string& name, bool make = false)
{
    const Reply<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, make ? 0 : 1, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr));
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The 32-bit values of a property, empty when it is missing.
std::vector<std::uint32_t> Values(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type)
{
    if (property == XCB_ATOM_NONE)
        return {};
    const Reply<xcb_get_property_reply_t> r(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, 4096), nullptr));
    if (!r || r->format != 32 || r->type != type)
        return {};
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(r.get()));
    return {data, data + xcb_get_property_value_length(r.get()) / 4};
}

int Int(std::uint32_t v)
{
    return static_cast<int>(v);
}

// The windows that may be docks: the managed ones the window manager lists,
// or without one the shown children of the root.
std::vector<xcb_window_t> Candidates(xcb_connection_t* c, xcb_window_t root)
{
    const auto listed = Values(c, root, Atom(c, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
    if (!listed.empty())
        return {listed.begin(), listed.end()};
    std::vector<xcb_window_t> shown;
    const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
    if (!tree)
        return shown;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0, n = xcb_query_tree_children_length(tree.get()); i < n; ++i) {
        const Reply<xcb_get_window_attributes_reply_t> a(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr));
        if (a && a->map_state == XCB_MAP_STATE_VIEWABLE)
            shown.push_back(children[i]);
    }
    return shown;
}

std::optional<QRect> PublishedForMonitor(xcb_connection_t* c, xcb_window_t root, const QRect& monitor)
{
    // GNOME's window manager publishes one work area per monitor and desktop.
    const auto desktop = Values(c, root, Atom(c, "_NET_CURRENT_DESKTOP"), XCB_ATOM_CARDINAL);
    const auto areas = Values(c, root, Atom(c, "_GTK_WORKAREAS_D" + std::to_string(desktop.empty() ? 0 : desktop[0])),
                              XCB_ATOM_CARDINAL);
    std::optional<QRect> best;
    for (std::size_t i = 0; i + 3 < areas.size(); i += 4) {
        const QRect area(Int(areas[i]), Int(areas[i + 1]), Int(areas[i + 2]), Int(areas[i + 3]));
        if (monitor.contains(area) && (!best || area.width() * area.height() > best->width() * best->height()))
            best = area;
    }
    return best;
}

std::string AtomName(xcb_connection_t* c, xcb_atom_t atom)
{
    const Reply<xcb_get_atom_name_reply_t> r(xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr));
    if (!r)
        return {};
    return {xcb_get_atom_name_name(r.get()), static_cast<std::size_t>(xcb_get_atom_name_name_length(r.get()))};
}

// Watches the root window for new work areas, and RandR for new monitors.
// Qt selects the root window's property changes and RandR's notices itself,
// so they come to us too. The list of clients counts as well: a window
// manager may publish a dock's work area before it lists the dock, whose
// strut is read from that list. Both names are made here if need be, for a
// window manager that starts later.
class WorkAreaWatch : public QObject, public QAbstractNativeEventFilter
{
public:
    WorkAreaWatch(QObject* context, xcb_connection_t* c, std::function<void()> changed)
        : QObject(context)
        , changed_(std::move(changed))
        , netWorkArea_(Atom(c, "_NET_WORKAREA", true))
        , clientList_(Atom(c, "_NET_CLIENT_LIST", true))
    {
        const xcb_screen_t* root = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        root_ = root ? root->root : XCB_NONE;
        if (const xcb_query_extension_reply_t* randr = xcb_get_extension_data(c, &xcb_randr_id);
            randr && randr->present)
            screenChange_ = randr->first_event + XCB_RANDR_SCREEN_CHANGE_NOTIFY;
        qGuiApp->installNativeEventFilter(this);
    }
    ~WorkAreaWatch() override
    {
        if (qGuiApp)
            qGuiApp->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const int type = event->response_type & 0x7f;
        if (type == XCB_PROPERTY_NOTIFY) {
            const auto* notice = static_cast<const xcb_property_notify_event_t*>(message);
            if (notice->window != root_ || !IsWorkArea(notice->atom))
                return false;
        } else if (screenChange_ == 0 || type != screenChange_) {
            return false;
        }
        QMetaObject::invokeMethod(
            this, [this] { changed_(); }, Qt::QueuedConnection);
        return false;
    }

private:
    bool IsWorkArea(xcb_atom_t atom)
    {
        if (atom == netWorkArea_ || atom == clientList_)
            return true;
        if (auto known = gtkWorkAreas_.find(atom); known != gtkWorkAreas_.end())
            return known->second;
        // _GTK_WORKAREAS_D0, _D1, ...: names asked once each.
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        const bool is = x11 && AtomName(x11->connection(), atom).rfind("_GTK_WORKAREAS_D", 0) == 0;
        gtkWorkAreas_[atom] = is;
        return is;
    }

    std::function<void()> changed_;
    xcb_atom_t netWorkArea_;
    xcb_atom_t clientList_;
    xcb_window_t root_ = XCB_NONE;
    int screenChange_ = 0; // RandR's notice of new monitors, outputs or sizes
    std::map<xcb_atom_t, bool> gtkWorkAreas_;
};

// Qt's connection to the X server and its screen; none on any other platform.
struct X11Screen
{
    xcb_connection_t* c = nullptr;
    const xcb_screen_t* screen = nullptr;
};
X11Screen X11()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    return {c, c ? xcb_setup_roots_iterator(xcb_get_setup(c)).data : nullptr};
}

// Qt keeps a scaled screen's top-left corner where the server has it and
// divides only its size.
QRect DeviceGeometry(const QScreen* screen)
{
    const QRect logical = screen->geometry();
    return {logical.topLeft(), (QSizeF(logical.size()) * screen->devicePixelRatio()).toSize()};
}
QRect LogicalGeometry(const QRect& device, const QScreen* screen)
{
    return {device.topLeft(), (QSizeF(device.size()) / screen->devicePixelRatio()).toSize()};
}

// The monitor Qt shows as `screen`, in device pixels, as the server has it
// now: the server's only monitor where Qt too has one screen, else the one
// of the screen's name, else the one that starts where Qt has the screen.
// Qt 6.4 keeps a monitor's old place and size when it reads the monitor's
// removal and its return as one change (a busy program, or a monitor
// defined anew at once), and tells of nothing.
std::optional<QRect> ServerMonitor(xcb_connection_t* c, xcb_window_t root, const QScreen* screen)
{
    const Reply<xcb_randr_get_monitors_reply_t> r(
        xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, root, 1), nullptr));
    if (!r || r->nMonitors == 0)
        return std::nullopt; // RandR before 1.5
    const auto rect = [](const xcb_randr_monitor_info_t* m) { return QRect(m->x, m->y, m->width, m->height); };
    auto it = xcb_randr_get_monitors_monitors_iterator(r.get());
    if (r->nMonitors == 1 && QGuiApplication::screens().size() == 1)
        return rect(it.data);
    const std::string name = screen->name().toStdString();
    const QPoint at = screen->geometry().topLeft();
    std::optional<QRect> there;
    for (; it.rem; xcb_randr_monitor_info_next(&it)) {
        if (AtomName(c, it.data->name) == name)
            return rect(it.data);
        if (QPoint(it.data->x, it.data->y) == at)
            there = rect(it.data);
    }
    return there;
}

// The desktop's work area for the whole screen, if it announces one.
std::optional<QRect> NetWorkArea(xcb_connection_t* c, xcb_window_t root)
{
    const auto v = Values(c, root, Atom(c, "_NET_WORKAREA"), XCB_ATOM_CARDINAL);
    if (v.size() < 4)
        return std::nullopt;
    return QRect(Int(v[0]), Int(v[1]), Int(v[2]), Int(v[3]));
}

} // namespace

QRect WorkAreaOf(QScreen* screen)
{
    if (!screen)
        return {};
    const QRect qtArea = screen->availableGeometry();
    const auto [c, root] = X11();
    if (!root)
        return qtArea;
    // The desktop's figures are in the server's device pixels; Qt's in
    // logical ones wherever a screen is scaled (QT_SCREEN_SCALE_FACTORS,
    // Xft.dpi). Worked out in device pixels, given back in logical ones.
    const double ratio = screen->devicePixelRatio();
    const std::optional<QRect> server = ServerMonitor(c, root->root, screen);
    const QRect monitor = server.value_or(DeviceGeometry(screen));
    const auto logical = [&](const QRect& device) { return DeviceToLogical(device, monitor.topLeft(), ratio); };
    if (QGuiApplication::screens().size() <= 1) {
        // One monitor: the desktop's own figure for the screen, as Qt reads
        // and scales it, unless Qt still has the monitor where it was.
        if (!server || LogicalGeometry(*server, screen) == screen->geometry())
            return qtArea;
        const std::optional<QRect> desktop = NetWorkArea(c, root->root);
        const QRect area = desktop ? monitor & *desktop : monitor;
        return logical(area.isEmpty() ? monitor : area);
    }
    if (auto published = PublishedForMonitor(c, root->root, monitor))
        return logical(*published);

    const QSize rootSize(root->width_in_pixels, root->height_in_pixels);
    const xcb_atom_t partial = Atom(c, "_NET_WM_STRUT_PARTIAL");
    const xcb_atom_t whole = Atom(c, "_NET_WM_STRUT");
    std::vector<Strut> struts;
    for (xcb_window_t w : Candidates(c, root->root)) {
        if (const auto v = Values(c, w, partial, XCB_ATOM_CARDINAL); v.size() >= 12) {
            struts.push_back({Int(v[0]), Int(v[1]), Int(v[2]), Int(v[3]), Int(v[4]), Int(v[5]), Int(v[6]), Int(v[7]),
                              Int(v[8]), Int(v[9]), Int(v[10]), Int(v[11])});
        } else if (const auto s = Values(c, w, whole, XCB_ATOM_CARDINAL); s.size() >= 4) {
            struts.push_back(Strut::WholeEdges(Int(s[0]), Int(s[1]), Int(s[2]), Int(s[3]), rootSize));
        }
    }
    return logical(MonitorLessStruts(monitor, rootSize, struts));
}

QRect MonitorOf(QScreen* screen)
{
    if (!screen)
        return {};
    const auto [c, root] = X11();
    const std::optional<QRect> server = root ? ServerMonitor(c, root->root, screen) : std::nullopt;
    return server ? LogicalGeometry(*server, screen) : screen->geometry();
}

void WhenWorkAreasChange(QObject* context, std::function<void()> changed)
{
    // Qt answers for X11 on every platform; only X11 itself has a connection.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (c && context)
        new WorkAreaWatch(context, c, std::move(changed));
}
