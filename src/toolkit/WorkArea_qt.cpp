#include "WorkArea.h"

#include <QScreen>

// Where neither X11 nor Windows is the window system: what Qt knows.
QRect WorkAreaOf(QScreen* screen)
{
    return screen ? screen->availableGeometry() : QRect();
}

QRect MonitorOf(QScreen* screen)
{
    return screen ? screen->geometry() : QRect();
}

void WhenWorkAreasChange(QObject*, std::function<void()>)
{
}
