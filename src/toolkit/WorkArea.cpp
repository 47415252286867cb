/*
 * Turns the space that docks reserve into a monitor's usable area. StrutOf reads a window's 12- or
 * 4-value property into a Strut. StrutTable keeps one entry per desktop window, so that
 * SetWindows, Unread, SetRead and Invalidate lead to reading only windows that are new or that
 * announced a change, and Struts returns what has been read. MonitorLessStruts cuts a monitor by
 * those struts in device pixels, and DeviceToLogical then maps the result into Qt's logical
 * pixels.
 */
#include "WorkArea.h"

#include <algorithm>
#include <cmath>

Strut Strut::WholeEdges(int left, int right, int top, int bottom, const QSize& rootSize)
{
    // Whole edges span the full screen, with the last pixel inclusive: on a 1920 x 1080 root, the
    // left and right spans run 0..1079 and the top and bottom spans run 0..1919.
    const int lastX = rootSize.width() - 1;
    const int lastY = rootSize.height() - 1;
    return {left, right, top, bottom, 0, lastY, 0, lastY, 0, lastX, 0, lastX};
}

std::optional<Strut> StrutOf(const std::vector<std::uint32_t>& partial, const std::vector<std::uint32_t>& whole,
                             const QSize& rootSize)
{
    const auto i = [](std::uint32_t v) { return static_cast<int>(v); };
    // The 12-value form wins when both are present; a partial property shorter than 12 values
    // falls through to the 4-value one.
    if (partial.size() >= 12) {
        const auto& v = partial;
        return Strut{i(v[0]), i(v[1]), i(v[2]), i(v[3]), i(v[4]),  i(v[5]),
                     i(v[6]), i(v[7]), i(v[8]), i(v[9]), i(v[10]), i(v[11])};
    }
    if (whole.size() >= 4)
        return Strut::WholeEdges(i(whole[0]), i(whole[1]), i(whole[2]), i(whole[3]), rootSize);
    return std::nullopt;
}

bool StrutTable::SetWindows(const std::vector<Window>& windows)
{
    // The first list always counts as a change, since nothing was known before it.
    bool changed = !known_;
    known_ = true;
    std::map<Window, Entry> next;
    for (Window w : windows) {
        auto found = windows_.find(w);
        if (found == windows_.end()) {
            changed = true;
            next[w] = Entry{};
        } else {
            next[w] = found->second;
            windows_.erase(found);
        }
    }
    // A window that is gone matters only if it reserved space or was never read; a read window
    // without a strut leaves the area as it was.
    for (const auto& [w, gone] : windows_)
        changed = changed || !gone.read || gone.strut.has_value();
    windows_ = std::move(next);
    return changed;
}

std::vector<StrutTable::Window> StrutTable::Unread() const
{
    std::vector<Window> unread;
    for (const auto& [w, e] : windows_)
        if (!e.read)
            unread.push_back(w);
    return unread;
}

void StrutTable::SetRead(Window window, std::optional<Strut> strut)
{
    if (auto found = windows_.find(window); found != windows_.end())
        found->second = Entry{true, strut};
}

bool StrutTable::Invalidate(Window window)
{
    auto found = windows_.find(window);
    if (found == windows_.end())
        return false;
    found->second.read = false;
    return true;
}

std::vector<Strut> StrutTable::Struts() const
{
    std::vector<Strut> struts;
    for (const auto& [w, e] : windows_)
        if (e.read && e.strut)
            struts.push_back(*e.strut);
    return struts;
}

QRect MonitorLessStruts(const QRect& monitor, const QSize& rootSize, const std::vector<Strut>& struts)
{
    int left = monitor.left();
    int top = monitor.top();
    // For a monitor at x 0 and 1920 wide, right becomes 1920; a right strut of 40 on a 1920-wide
    // root then gives 1880.
    int right = monitor.right() + 1; // exclusive edges from here on
    int bottom = monitor.bottom() + 1;
    const int rootW = rootSize.width();
    const int rootH = rootSize.height();
    for (const Strut& s : struts) {
        // Each reservation is a rectangle of the root window; it cuts the
        // monitor only where the two overlap.
        if (s.left > 0 && QRect(QPoint(0, s.leftStartY), QPoint(s.left - 1, s.leftEndY)).intersects(monitor))
            left = std::max(left, s.left);
        if (s.right > 0
            && QRect(QPoint(rootW - s.right, s.rightStartY), QPoint(rootW - 1, s.rightEndY)).intersects(monitor))
            right = std::min(right, rootW - s.right);
        if (s.top > 0 && QRect(QPoint(s.topStartX, 0), QPoint(s.topEndX, s.top - 1)).intersects(monitor))
            top = std::max(top, s.top);
        if (s.bottom > 0
            && QRect(QPoint(s.bottomStartX, rootH - s.bottom), QPoint(s.bottomEndX, rootH - 1)).intersects(monitor))
            bottom = std::min(bottom, rootH - s.bottom);
    }
    if (right <= left || bottom <= top)
        return monitor;
    return {left, top, right - left, bottom - top};
}

QRect DeviceToLogical(const QRect& device, const QPoint& origin, double ratio)
{
    if (ratio <= 0 || ratio == 1.0)
        return device;
    // The largest logical rectangle that Qt draws inside `device`: edges
    // rounded inwards, so a window over it never reaches a dock or the next
    // monitor by a rounded pixel.
    const auto in = [ratio](int from, int at, bool up) {
        // With origin 0 and ratio 2, a device left edge of 3 gives 1.5, rounded up to 2, and a
        // right edge of 1001 gives 500.5, rounded down to 500. The epsilon keeps an exact quotient
        // from being pushed a whole pixel by floating-point error.
        const double v = (at - from) / ratio;
        return from + static_cast<int>(up ? std::ceil(v - 1e-9) : std::floor(v + 1e-9));
    };
    const int left = in(origin.x(), device.left(), true);
    const int top = in(origin.y(), device.top(), true);
    const int right = in(origin.x(), device.left() + device.width(), false);
    const int bottom = in(origin.y(), device.top() + device.height(), false);
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}
