#pragma once

#include "WorkArea.h"

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Every conversation of this tool with the X server, over Qt's own
// connection (no other is ever opened). The atoms are named once, all in one
// batch; the root window's properties and the docks' reservations are read
// in batches and kept until the server announces a change; the server's
// time is that of the last event Qt delivered. So a lookup costs the same
// few round trips however many windows the desktop has.
class X11Desktop : public QObject, public QAbstractNativeEventFilter
{
public:
    // The one of the running application, made at its first use; null where
    // Qt does not run on X11.
    static X11Desktop* Instance();
    ~X11Desktop() override;
    X11Desktop(const X11Desktop&) = delete;
    X11Desktop& operator=(const X11Desktop&) = delete;

    struct Monitor
    {
        QRect rect; // device pixels
        std::string name;
    };
    // The server's monitors now (RandR 1.5): one round trip. Empty before
    // RandR 1.5.
    std::vector<Monitor> Monitors();
    QSize RootSize() const { return rootSize_; }
    // The desktop's work area for the whole screen (_NET_WORKAREA), if any.
    std::optional<QRect> NetWorkArea();
    // The work areas the desktop publishes for the current desktop, one per
    // monitor (_GTK_WORKAREAS_Dn, Mutter); empty where it publishes none.
    std::vector<QRect> GtkWorkAreas();
    // What the docks reserve: the window manager's clients (_NET_CLIENT_LIST),
    // or without one the shown top-level windows; this program's own windows
    // never count.
    std::vector<Strut> Struts();

    // Whether a window manager takes activation requests (_NET_ACTIVE_WINDOW).
    bool WindowManagerActivates();
    // Asks the window manager to activate `window` as a direct user action,
    // stamped with the time of the last event Qt delivered.
    void RequestActivation(xcb_window_t window, xcb_window_t current);
    // Out of the taskbar and the pager: set on the window before it is
    // mapped, asked of the window manager once it is.
    void KeepOffTaskbar(xcb_window_t window, bool mapped);
    void Flush();
    // Runs `changed` from the event loop, for as long as `context` lives,
    // whenever the work areas may have changed.
    void WhenWorkAreasChange(QObject* context, std::function<void()> changed);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    enum Name : std::uint8_t
    {
        NetSupported,
        NetActiveWindow,
        NetWmState,
        NetWmStateSkipTaskbar,
        NetWmStateSkipPager,
        NetWorkAreaName,
        NetCurrentDesktop,
        NetClientList,
        NetWmStrut,
        NetWmStrutPartial,
        GtkWorkAreasD0,
    };
    // _GTK_WORKAREAS_D0 to _D15; a desktop beyond them falls back on struts.
    static constexpr int kGtkDesktops = 16;
    static constexpr int kAtoms = GtkWorkAreasD0 + kGtkDesktops;

    explicit X11Desktop(xcb_connection_t* c);
    xcb_atom_t AtomOf(int name) const { return atoms_[static_cast<std::size_t>(name)]; }
    // Reads those of the root's properties given that are not known as they
    // stand, all in one round trip.
    void ReadRoot(std::initializer_list<std::pair<int, xcb_atom_t>> properties);
    const std::vector<std::uint32_t>& Root(int name) const;
    // Takes the clients the window manager lists; true when the reservations
    // may have changed.
    bool TakeClients();
    // Reads the reservations not yet known, in one round trip, watching
    // their windows for changes from then on.
    void ReadStruts();
    std::vector<xcb_window_t> ShownTopLevels();
    void OnPropertyChange(xcb_window_t window, xcb_atom_t atom);
    void Saw(xcb_timestamp_t time);
    void Changed();

    xcb_connection_t* c_;
    xcb_window_t root_ = XCB_NONE;
    QSize rootSize_;
    std::uint32_t idBase_ = 0;
    std::uint32_t idMask_ = 0;
    std::array<xcb_atom_t, kAtoms> atoms_{};
    std::map<xcb_atom_t, std::vector<std::uint32_t>> rootValues_;
    std::set<xcb_atom_t> rootRead_; // properties known as they stand
    StrutTable struts_;
    std::map<xcb_atom_t, std::string> names_;
    bool randr_ = false;
    int randrFirstEvent_ = -1;
    std::uint8_t inputOpcode_ = 0; // XInput 2, whose events carry the pointer's presses
    xcb_timestamp_t lastTime_ = XCB_CURRENT_TIME;
    bool clientsPending_ = false;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> watchers_;
};
