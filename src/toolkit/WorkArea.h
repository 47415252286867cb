#pragma once

#include <QRect>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QObject;

class QScreen;

// Space a dock or panel reserves along the edges of the whole X screen, as it
// announces it (_NET_WM_STRUT_PARTIAL): thickness from each edge, and the span
// along that edge the reservation covers. The older four-value form reserves
// the whole edge.
struct Strut
{
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    int leftStartY = 0;
    int leftEndY = 0;
    int rightStartY = 0;
    int rightEndY = 0;
    int topStartX = 0;
    int topEndX = 0;
    int bottomStartX = 0;
    int bottomEndX = 0;

    // A reservation of whole edges, on a screen of `rootSize`.
    static Strut WholeEdges(int left, int right, int top, int bottom, const QSize& rootSize);

    bool operator==(const Strut&) const = default;
};

// The reservation a window announces: its _NET_WM_STRUT_PARTIAL (12 values),
// else its older _NET_WM_STRUT (4 values, whole edges of a screen of
// `rootSize`); none where it announces neither.
std::optional<Strut> StrutOf(const std::vector<std::uint32_t>& partial, const std::vector<std::uint32_t>& whole,
                             const QSize& rootSize);

// The windows of the desktop that may reserve space (the window manager's
// clients, or the shown top-level windows), each with its reservation once
// read: a reservation is read once, and again only when its window says it
// changed, so a lookup reads only what is new.
class StrutTable
{
public:
    using Window = std::uint32_t;

    // Takes the windows on the desktop now. True when the reservations may
    // have changed: a window is new, or one that reserved space (or was never
    // read) is gone.
    bool SetWindows(const std::vector<Window>& windows);
    // Whether SetWindows was ever given a list.
    bool Known() const { return known_; }
    // The windows whose reservation is to be read.
    std::vector<Window> Unread() const;
    // What `window` reserves, just read; ignored for a window not listed.
    void SetRead(Window window, std::optional<Strut> strut);
    // `window` announced a new reservation. True when it is listed: its
    // reservation is read again.
    bool Invalidate(Window window);
    // The reservations read.
    std::vector<Strut> Struts() const;

private:
    struct Entry
    {
        bool read = false;
        std::optional<Strut> strut;
    };
    std::map<Window, Entry> windows_;
    bool known_ = false;
};

// Whether the X resource `id` is one of a client's own, given the base and
// mask of the ids the server gave that client.
constexpr bool IsOwnResource(std::uint32_t id, std::uint32_t base, std::uint32_t mask)
{
    return (id & ~mask) == base;
}

// The part of `monitor` that no reservation covers. `rootSize` is the size of
// the whole screen the struts are measured against. Only reservations that
// overlap the monitor cut it, so a panel on one monitor leaves another whole.
// A monitor covered entirely keeps its full area.
QRect MonitorLessStruts(const QRect& monitor, const QSize& rootSize, const std::vector<Strut>& struts);

// A rectangle of the window system's device pixels turned into Qt's logical
// ones, as Qt maps a scaled screen: positions relative to the monitor's
// top-left corner `origin` (the same in both) divided by `ratio`. Edges are
// rounded inwards: what Qt draws over the result stays inside `device`.
QRect DeviceToLogical(const QRect& device, const QPoint& origin, double ratio);

// The work area of `screen`: the monitor less the taskbar and any other docked
// bar. With one monitor that is what the desktop announces for the screen.
// With several, the per-monitor work area a desktop publishes, else the
// monitor less the struts of the docks on the desktop, at whatever scale the
// screen has: the desktop's figures are in device pixels, the result in Qt's
// logical ones. Where the window system tells none of this (Windows,
// Wayland), what Qt knows.
QRect WorkAreaOf(QScreen* screen);

// The monitor of `screen` in Qt's logical pixels, as the window system has it
// now: on X11 the server's figure, which Qt 6.4 does not always take over
// when a monitor is defined anew; elsewhere what Qt knows.
QRect MonitorOf(QScreen* screen);

// Runs `changed` from the event loop whenever the desktop announces new work
// areas (X11: the root window's _NET_WORKAREA or _GTK_WORKAREAS_Dn, as a dock
// comes, goes or moves) or new monitors (RandR), for as long as `context`
// lives. Qt tells only of the screen's own work area, which on several
// monitors is the whole monitor.
// Nothing to do where Qt follows every work area itself (Windows).
void WhenWorkAreasChange(QObject* context, std::function<void()> changed);
