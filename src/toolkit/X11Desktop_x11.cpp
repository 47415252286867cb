/*
 * Keeps one cached view of the X desktop over Qt's own connection and answers the work-area code's
 * questions from it. The constructor interns every atom and reads the root's main properties in
 * batches, then installs itself as a native event filter. Lookups such as NetWorkArea,
 * GtkWorkAreas and Struts go through ReadRoot and ReadStruts, which ask the server only for what
 * is not already known. nativeEventFilter records event times for activation requests and, on
 * property or RandR notices, drops the cached values they affect and queues the registered
 * watchers through Changed.
 */
#include "X11Desktop.h"

#include <QGuiApplication>

#include <xcb/randr.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Frees xcb replies, which the library allocates with malloc.
struct FreeDeleter
{
    void operator()(void* p) const { std::free(p); } // NOLINT(cppcoreguidelines-no-malloc): xcb replies
};
template <class T>
using Reply = std::unique_ptr<T, FreeDeleter>;

// Indexed by the Name enum: its ten entries before GtkWorkAreasD0 are these strings in this order,
// so adding a name means adding it at the same place in both.
constexpr std::array<const char*, 10> kNames{
    "_NET_SUPPORTED",
    "_NET_ACTIVE_WINDOW",
    "_NET_WM_STATE",
    "_NET_WM_STATE_SKIP_TASKBAR",
    "_NET_WM_STATE_SKIP_PAGER",
    "_NET_WORKAREA",
    "_NET_CURRENT_DESKTOP",
    "_NET_CLIENT_LIST",
    "_NET_WM_STRUT",
    "_NET_WM_STRUT_PARTIAL",
};

// The 32-bit values of a property of type `type`; empty when it is missing.
std::vector<std::uint32_t> Values(const xcb_get_property_reply_t* r, xcb_atom_t type)
{
    // A reply of another format or type counts as missing, so callers see an empty vector rather
    // than misread bytes.
    if (!r || r->format != 32 || r->type != type)
        return {};
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(r));
    // The value length counts bytes; for example 48 bytes give twelve 32-bit values.
    return {data, data + xcb_get_property_value_length(r) / 4};
}

// `longs` caps the reply in 32-bit units: 12 for a partial strut, 4 for a whole one, 4096 for the
// root's lists.
xcb_get_property_cookie_t AskProperty(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type,
                                      std::uint32_t longs)
{
    // Checked: a window gone meanwhile answers with an error that the reply
    // takes, not one that reaches Qt's event queue.
    return xcb_get_property(c, 0, w, property, type, 0, longs);
}

} // namespace

X11Desktop* X11Desktop::Instance()
{
    // Owned by the application and gone with it; a later application (tests
    // make one after another) gets one of its own.
    static QPointer<X11Desktop> desktop;
    // The QPointer turns null once the application deletes its child, so a new one is built here
    // for the next application.
    if (!desktop) {
        auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        if (!x11 || !x11->connection())
            return nullptr;
        // Parented to qGuiApp by the constructor, so no one else deletes it.
        desktop = new X11Desktop(x11->connection());
    }
    return desktop;
}

X11Desktop::X11Desktop(xcb_connection_t* c) : QObject(qGuiApp), c_(c)
{
    const xcb_setup_t* setup = xcb_get_setup(c);
    // Kept to tell this program's own windows apart by their ids (IsOwnResource).
    idBase_ = setup->resource_id_base;
    idMask_ = setup->resource_id_mask;
    if (const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data) {
        root_ = screen->root;
        rootSize_ = QSize(screen->width_in_pixels, screen->height_in_pixels);
    }
    if (const xcb_query_extension_reply_t* randr = xcb_get_extension_data(c, &xcb_randr_id); randr && randr->present) {
        randr_ = true;
        // RandR's events are numbered from this base; -1 keeps the comparison in nativeEventFilter
        // from matching.
        randrFirstEvent_ = randr->first_event;
    }

    // Every name in one batch: all the requests, then all the replies. Made
    // where no client has named them yet, so that a window manager starting
    // later uses the same.
    std::array<xcb_intern_atom_cookie_t, kAtoms> asked{};
    std::array<std::string, kAtoms> names;
    for (int i = 0; i < kAtoms; ++i) {
        // Indices 0 to 9 take kNames; 10 to 25 take _GTK_WORKAREAS_D0 to _D15.
        names[static_cast<std::size_t>(i)] = i < GtkWorkAreasD0
                                                 ? std::string(kNames[static_cast<std::size_t>(i)])
                                                 : "_GTK_WORKAREAS_D" + std::to_string(i - GtkWorkAreasD0);
        const std::string& n = names[static_cast<std::size_t>(i)];
        asked[static_cast<std::size_t>(i)] = xcb_intern_atom(c, 0, static_cast<std::uint16_t>(n.size()), n.c_str());
    }
    static constexpr std::string_view kInput = "XInputExtension";
    // Sent before the atom replies are awaited, so its round trip overlaps theirs.
    const auto input = xcb_query_extension(c, kInput.size(), kInput.data());
    for (std::size_t i = 0; i < asked.size(); ++i) {
        const Reply<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(c, asked[i], nullptr));
        // A failed reply leaves XCB_ATOM_NONE, which ReadRoot skips and which Values never asks
        // for.
        atoms_[i] = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        if (r)
            names_[r->atom] = names[i];
    }
    if (const Reply<xcb_query_extension_reply_t> r(xcb_query_extension_reply(c, input, nullptr)); r && r->present)
        inputOpcode_ = r->major_opcode;

    // What every lookup starts from, in one more round trip.
    ReadRoot({{NetSupported, XCB_ATOM_ATOM},
              {NetWorkAreaName, XCB_ATOM_CARDINAL},
              {NetCurrentDesktop, XCB_ATOM_CARDINAL},
              {NetClientList, XCB_ATOM_WINDOW}});
    // Reads the client list just fetched above, without another round trip.
    TakeClients();
    qGuiApp->installNativeEventFilter(this);
}

X11Desktop::~X11Desktop()
{
    if (qGuiApp)
        qGuiApp->removeNativeEventFilter(this);
}

// Sends every request before awaiting any reply, so the whole set costs one round trip.
void X11Desktop::ReadRoot(std::initializer_list<std::pair<int, xcb_atom_t>> properties)
{
    struct Asked
    {
        xcb_atom_t property;
        xcb_atom_t type;
        xcb_get_property_cookie_t cookie;
    };
    std::vector<Asked> asked;
    for (const auto& [name, type] : properties) {
        const xcb_atom_t property = AtomOf(name);
        // Properties still in rootRead_ are current: OnPropertyChange removes an atom from it when
        // the server announces a change, and only then is it read again.
        if (property != XCB_ATOM_NONE && !rootRead_.contains(property))
            asked.push_back({property, type, AskProperty(c_, root_, property, type, 4096)});
    }
    for (const Asked& a : asked) {
        const Reply<xcb_get_property_reply_t> r(xcb_get_property_reply(c_, a.cookie, nullptr));
        // A missing property is stored as an empty vector and still marked read, so it is not
        // asked for again until it changes.
        rootValues_[a.property] = Values(r.get(), a.type);
        rootRead_.insert(a.property);
    }
}

// Answers only from the cache: callers run ReadRoot first, and a property never read gives the
// shared empty vector.
const std::vector<std::uint32_t>& X11Desktop::Root(int name) const
{
    static const std::vector<std::uint32_t> none;
    const auto found = rootValues_.find(AtomOf(name));
    return found == rootValues_.end() ? none : found->second;
}

// Asks for active monitors only (the 1 argument); each call is a fresh round trip, as monitors are
// not cached.
std::vector<X11Desktop::Monitor> X11Desktop::Monitors()
{
    if (!randr_)
        return {};
    const Reply<xcb_randr_get_monitors_reply_t> r(
        xcb_randr_get_monitors_reply(c_, xcb_randr_get_monitors(c_, root_, 1), nullptr));
    if (!r)
        return {};
    std::vector<xcb_atom_t> unnamed;
    std::vector<std::pair<xcb_atom_t, QRect>> found;
    for (auto it = xcb_randr_get_monitors_monitors_iterator(r.get()); it.rem; xcb_randr_monitor_info_next(&it)) {
        found.emplace_back(it.data->name, QRect(it.data->x, it.data->y, it.data->width, it.data->height));
        // Only atoms never seen before are asked for, in one batch below.
        if (!names_.contains(it.data->name))
            unnamed.push_back(it.data->name);
    }
    // A name is asked once: an atom keeps its name for the server's life.
    std::vector<xcb_get_atom_name_cookie_t> asked;
    asked.reserve(unnamed.size());
    for (xcb_atom_t a : unnamed)
        asked.push_back(xcb_get_atom_name(c_, a));
    for (std::size_t i = 0; i < asked.size(); ++i) {
        const Reply<xcb_get_atom_name_reply_t> n(xcb_get_atom_name_reply(c_, asked[i], nullptr));
        // A failed name lookup stores an empty name, which ServerMonitor's name match then never
        // meets for a named screen.
        names_[unnamed[i]] = n ? std::string(xcb_get_atom_name_name(n.get()),
                                             static_cast<std::size_t>(xcb_get_atom_name_name_length(n.get())))
                               : std::string();
    }
    std::vector<Monitor> monitors;
    monitors.reserve(found.size());
    for (const auto& [name, rect] : found)
        monitors.push_back({rect, names_[name]});
    return monitors;
}

std::optional<QRect> X11Desktop::NetWorkArea()
{
    ReadRoot({{NetWorkAreaName, XCB_ATOM_CARDINAL}});
    const auto& v = Root(NetWorkAreaName);
    // Fewer than four values gives no area; otherwise the first four are x, y, width and height,
    // e.g. 0, 27, 1920, 1053 becomes QRect(0, 27, 1920, 1053).
    if (v.size() < 4)
        return std::nullopt;
    const auto i = [](std::uint32_t x) { return static_cast<int>(x); };
    return QRect(i(v[0]), i(v[1]), i(v[2]), i(v[3]));
}

std::vector<QRect> X11Desktop::GtkWorkAreas()
{
    ReadRoot({{NetCurrentDesktop, XCB_ATOM_CARDINAL}});
    const auto& current = Root(NetCurrentDesktop);
    // Without _NET_CURRENT_DESKTOP, desktop 0 is assumed.
    const std::uint32_t desktop = current.empty() ? 0 : current[0];
    // Only _D0 to _D15 were interned; the caller then falls back on struts.
    if (desktop >= kGtkDesktops)
        return {};
    const int name = GtkWorkAreasD0 + static_cast<int>(desktop);
    ReadRoot({{name, XCB_ATOM_CARDINAL}});
    const auto& v = Root(name);
    std::vector<QRect> areas;
    const auto i = [](std::uint32_t x) { return static_cast<int>(x); };
    // Four values per rectangle; a trailing incomplete group is dropped, e.g. ten values give two
    // rectangles.
    for (std::size_t k = 0; k + 3 < v.size(); k += 4)
        areas.emplace_back(i(v[k]), i(v[k + 1]), i(v[k + 2]), i(v[k + 3]));
    return areas;
}

bool X11Desktop::TakeClients()
{
    ReadRoot({{NetClientList, XCB_ATOM_WINDOW}});
    const auto& listed = Root(NetClientList);
    // Returning true makes a caller announce a change, since the reservations will come from the
    // shown windows instead.
    if (listed.empty())
        return true; // no window manager lists its clients: the shown windows count
    std::vector<StrutTable::Window> others;
    others.reserve(listed.size());
    for (std::uint32_t w : listed)
        if (!IsOwnResource(w, idBase_, idMask_))
            others.push_back(w);
    // The result of SetWindows on the remaining windows is passed on as the answer.
    return struts_.SetWindows(others);
}

std::vector<xcb_window_t> X11Desktop::ShownTopLevels()
{
    std::vector<xcb_window_t> shown;
    const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c_, xcb_query_tree(c_, root_), nullptr));
    if (!tree)
        return shown;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int n = xcb_query_tree_children_length(tree.get());
    std::vector<xcb_get_window_attributes_cookie_t> asked;
    // All attribute requests go out before any reply is awaited.
    for (int i = 0; i < n; ++i)
        if (!IsOwnResource(children[i], idBase_, idMask_))
            asked.push_back(xcb_get_window_attributes(c_, children[i]));
    std::size_t k = 0;
    for (int i = 0; i < n; ++i) {
        // Must skip exactly the windows the first loop skipped, or k would pair a window with
        // another window's reply.
        if (IsOwnResource(children[i], idBase_, idMask_))
            continue;
        const Reply<xcb_get_window_attributes_reply_t> a(xcb_get_window_attributes_reply(c_, asked[k++], nullptr));
        if (a && a->map_state == XCB_MAP_STATE_VIEWABLE)
            shown.push_back(children[i]);
    }
    return shown;
}

void X11Desktop::ReadStruts()
{
    // Windows whose reservations the table does not yet hold.
    const std::vector<StrutTable::Window> unread = struts_.Unread();
    struct Asked
    {
        xcb_window_t window;
        xcb_get_property_cookie_t partial;
        xcb_get_property_cookie_t whole;
    };
    std::vector<Asked> asked;
    asked.reserve(unread.size());
    const std::uint32_t watch = XCB_EVENT_MASK_PROPERTY_CHANGE;
    for (StrutTable::Window w : unread) {
        // Told of its next reservation from now on; a window already gone
        // makes an error nobody needs to see.
        xcb_discard_reply(c_, xcb_change_window_attributes_checked(c_, w, XCB_CW_EVENT_MASK, &watch).sequence);
        asked.push_back({w, AskProperty(c_, w, AtomOf(NetWmStrutPartial), XCB_ATOM_CARDINAL, 12),
                         AskProperty(c_, w, AtomOf(NetWmStrut), XCB_ATOM_CARDINAL, 4)});
    }
    for (const Asked& a : asked) {
        const Reply<xcb_get_property_reply_t> partial(xcb_get_property_reply(c_, a.partial, nullptr));
        const Reply<xcb_get_property_reply_t> whole(xcb_get_property_reply(c_, a.whole, nullptr));
        // Both replies go to StrutOf together with the root's size, which turns them into one
        // Strut for the window.
        struts_.SetRead(a.window, StrutOf(Values(partial.get(), XCB_ATOM_CARDINAL),
                                          Values(whole.get(), XCB_ATOM_CARDINAL), rootSize_));
    }
}

std::vector<Strut> X11Desktop::Struts()
{
    ReadRoot({{NetClientList, XCB_ATOM_WINDOW}});
    // Rereads the client list only if a notice has invalidated it.
    if (Root(NetClientList).empty()) {
        // No list of clients (no window manager): the shown top-level
        // windows, asked each time, their reservations kept.
        const std::vector<xcb_window_t> shown = ShownTopLevels();
        // Asked each time, since without a client list no event reports windows appearing or
        // vanishing.
        struts_.SetWindows({shown.begin(), shown.end()});
    } else {
        TakeClients();
    }
    ReadStruts();
    return struts_.Struts();
}

bool X11Desktop::WindowManagerActivates()
{
    ReadRoot({{NetSupported, XCB_ATOM_ATOM}});
    const auto& supported = Root(NetSupported);
    // True only when _NET_SUPPORTED lists the _NET_ACTIVE_WINDOW atom; an absent list gives false.
    return std::find(supported.begin(), supported.end(), AtomOf(NetActiveWindow)) != supported.end();
}

void X11Desktop::RequestActivation(xcb_window_t window, xcb_window_t current)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = AtomOf(NetActiveWindow);
    event.data.data32[0] = 2; // source: a direct user action
    event.data.data32[1] = lastTime_;
    // The window now active, which the window manager may take into account.
    event.data.data32[2] = current;
    // Sent to the root with both substructure masks so the window manager, which selects them
    // there, receives it.
    xcb_send_event(c_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
    // Flushed at once so the request does not wait for the next batch.
    xcb_flush(c_);
}

void X11Desktop::KeepOffTaskbar(xcb_window_t window, bool mapped)
{
    const std::array<xcb_atom_t, 2> states{AtomOf(NetWmStateSkipTaskbar), AtomOf(NetWmStateSkipPager)};
    // Support for _NET_ACTIVE_WINDOW stands in here as the sign that a window manager is running
    // to receive the request.
    if (mapped && WindowManagerActivates()) {
        // A mapped window asks the window manager, which owns the property.
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = AtomOf(NetWmState);
        event.data.data32[0] = 1; // add
        event.data.data32[1] = states[0];
        event.data.data32[2] = states[1];
        event.data.data32[3] = 1; // source: an application
        xcb_send_event(c_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&event));
    } else {
        // Before mapping, the window's own property; Qt keeps what it finds
        // there as it maps the window.
        xcb_change_property(c_, XCB_PROP_MODE_APPEND, window, AtomOf(NetWmState), XCB_ATOM_ATOM, 32,
                            static_cast<std::uint32_t>(states.size()), states.data());
    }
    xcb_flush(c_);
}

void X11Desktop::Flush()
{
    xcb_flush(c_);
}

void X11Desktop::WhenWorkAreasChange(QObject* context, std::function<void()> changed)
{
    // A null context is ignored, as nothing would bound the callback's life.
    if (context)
        watchers_.emplace_back(context, std::move(changed));
}

void X11Desktop::Changed()
{
    // Watchers whose context has been deleted are dropped before the others are queued.
    std::erase_if(watchers_, [](const auto& w) { return w.first.isNull(); });
    for (const auto& [context, changed] : watchers_)
        QMetaObject::invokeMethod(context.data(), changed, Qt::QueuedConnection);
}

void X11Desktop::Saw(xcb_timestamp_t time)
{
    // Events come in the server's order: the last is the latest.
    if (time != XCB_CURRENT_TIME)
        lastTime_ = time;
}

void X11Desktop::OnPropertyChange(xcb_window_t window, xcb_atom_t atom)
{
    if (window != root_) {
        // Only a window the table holds and reports as invalidated counts as a change.
        if ((atom == AtomOf(NetWmStrutPartial) || atom == AtomOf(NetWmStrut)) && struts_.Invalidate(window))
            Changed();
        return;
    }
    // Any root property that changed is read afresh on its next use.
    rootRead_.erase(atom);
    if (atom == AtomOf(NetClientList)) {
        // Read once the events at hand are served; a change that only adds
        // or removes windows of this program changes nothing.
        if (!clientsPending_) {
            // Many notices before the queued read still lead to one read.
            clientsPending_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    clientsPending_ = false;
                    if (TakeClients())
                        Changed();
                },
                Qt::QueuedConnection);
        }
        return;
    }
    const auto gtk = atoms_.begin() + GtkWorkAreasD0;
    // Covers _NET_WORKAREA and every interned _GTK_WORKAREAS_Dn atom, whichever desktop is
    // current.
    if (atom == AtomOf(NetWorkAreaName) || std::find(gtk, atoms_.end(), atom) != atoms_.end())
        Changed();
}

bool X11Desktop::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit only marks an event sent by another client; masking it lets sent events match
    // their type too.
    const int type = event->response_type & 0x7f;
    switch (type) {
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE:
    case XCB_MOTION_NOTIFY:
    case XCB_ENTER_NOTIFY:
    case XCB_LEAVE_NOTIFY:
        // The same layout for all of these.
        Saw(static_cast<const xcb_key_press_event_t*>(message)->time);
        // Every branch returns false so Qt still handles each event itself.
        return false;
    case XCB_PROPERTY_NOTIFY: {
        const auto* notice = static_cast<const xcb_property_notify_event_t*>(message);
        Saw(notice->time);
        OnPropertyChange(notice->window, notice->atom);
        return false;
    }
    case XCB_GE_GENERIC: {
        // XInput 2 (Qt's pointer events): the time follows the event type
        // and the device in every one of its events.
        const auto* generic = static_cast<const xcb_ge_generic_event_t*>(message);
        if (inputOpcode_ != 0 && generic->extension == inputOpcode_) {
            xcb_timestamp_t time = 0;
            // Copied byte-wise because the offset need not suit a direct 32-bit read.
            std::memcpy(&time, static_cast<const char*>(message) + 10, sizeof time);
            Saw(time);
        }
        return false;
    }
    default:
        // The RandR notice comes as an extension event numbered from randrFirstEvent_, so it
        // cannot be a case of this switch.
        if (randrFirstEvent_ >= 0 && type == randrFirstEvent_ + XCB_RANDR_SCREEN_CHANGE_NOTIFY)
            Changed(); // new monitors, outputs or sizes
        return false;
    }
}
