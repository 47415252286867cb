#include "NativeWindow.h"

// Where neither X11 nor Windows is the window system (native Wayland alone,
// and other platforms): what Qt does on its own.

#include <QGuiApplication>
#include <QWidget>

void FlushWindowSystem()
{
}

void WhenDestroyedFromOutside(QWidget*, std::function<void()>)
{
}

void ActivateWindow(QWidget* window)
{
    if (window)
        window->activateWindow();
}

void KeepOffTaskbar(QWidget*)
{
}

bool MessagesTakeFocus()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}
