#include "WorkArea.h"
#include "X11Desktop.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSizeF>

#include <optional>
#include <string>

// X11: with more than one monitor the desktop's _NET_WORKAREA is the union of
// all monitors (one rectangle for the whole screen), which Qt then ignores and
// gives each monitor whole. What the desktop publishes per monitor, or what
// the docks reserve, is taken instead (X11Desktop reads it).

namespace {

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
std::optional<QRect> ServerMonitor(X11Desktop& x, const QScreen* screen)
{
    const std::vector<X11Desktop::Monitor> monitors = x.Monitors();
    if (monitors.empty())
        return std::nullopt; // RandR before 1.5
    if (monitors.size() == 1 && QGuiApplication::screens().size() == 1)
        return monitors.front().rect;
    const std::string name = screen->name().toStdString();
    const QPoint at = screen->geometry().topLeft();
    std::optional<QRect> there;
    for (const X11Desktop::Monitor& m : monitors) {
        if (m.name == name)
            return m.rect;
        if (m.rect.topLeft() == at)
            there = m.rect;
    }
    return there;
}

// The largest of the published work areas that lies within `monitor`.
std::optional<QRect> PublishedForMonitor(const std::vector<QRect>& areas, const QRect& monitor)
{
    std::optional<QRect> best;
    for (const QRect& area : areas)
        if (monitor.contains(area) && (!best || area.width() * area.height() > best->width() * best->height()))
            best = area;
    return best;
}

} // namespace

QRect WorkAreaOf(QScreen* screen)
{
    if (!screen)
        return {};
    const QRect qtArea = screen->availableGeometry();
    X11Desktop* x = X11Desktop::Instance();
    if (!x)
        return qtArea;
    // The desktop's figures are in the server's device pixels; Qt's in
    // logical ones wherever a screen is scaled (QT_SCREEN_SCALE_FACTORS,
    // Xft.dpi). Worked out in device pixels, given back in logical ones.
    const double ratio = screen->devicePixelRatio();
    const std::optional<QRect> server = ServerMonitor(*x, screen);
    const QRect monitor = server.value_or(DeviceGeometry(screen));
    const auto logical = [&](const QRect& device) { return DeviceToLogical(device, monitor.topLeft(), ratio); };
    if (QGuiApplication::screens().size() <= 1) {
        // One monitor: the desktop's own figure for the screen, as Qt reads
        // and scales it, unless Qt still has the monitor where it was.
        if (!server || LogicalGeometry(*server, screen) == screen->geometry())
            return qtArea;
        const std::optional<QRect> desktop = x->NetWorkArea();
        const QRect area = desktop ? monitor & *desktop : monitor;
        return logical(area.isEmpty() ? monitor : area);
    }
    if (auto published = PublishedForMonitor(x->GtkWorkAreas(), monitor))
        return logical(*published);
    return logical(MonitorLessStruts(monitor, x->RootSize(), x->Struts()));
}

QRect MonitorOf(QScreen* screen)
{
    if (!screen)
        return {};
    X11Desktop* x = X11Desktop::Instance();
    const std::optional<QRect> server = x ? ServerMonitor(*x, screen) : std::nullopt;
    return server ? LogicalGeometry(*server, screen) : screen->geometry();
}

void WhenWorkAreasChange(QObject* context, std::function<void()> changed)
{
    if (X11Desktop* x = X11Desktop::Instance())
        x->WhenWorkAreasChange(context, std::move(changed));
}
