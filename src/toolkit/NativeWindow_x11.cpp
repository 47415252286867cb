#include "NativeWindow.h"
#include "X11Desktop.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

#include <QWindow>

#include <xcb/xcb.h>

#include <cstdint>

namespace {

// Watches the X events for the destruction of one window. Qt selects the
// structure events of its top-level windows, so the notice comes to us too.
class DestroyWatch : public QObject, public QAbstractNativeEventFilter
{
public:
    DestroyWatch(QWidget* window, std::function<void()> gone) : QObject(window), window_(window), gone_(std::move(gone))
    {
        qGuiApp->installNativeEventFilter(this);
    }
    ~DestroyWatch() override
    {
        if (qGuiApp)
            qGuiApp->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t" || fired_ || !window_)
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_DESTROY_NOTIFY)
            return false;
        const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
        // The window's own destruction comes with the widget's (this watch
        // goes first) or with a native window Qt replaces, whose handle the
        // widget no longer carries by then.
        if (!window_->testAttribute(Qt::WA_WState_Created) || destroyed->window != window_->winId())
            return false;
        fired_ = true;
        QMetaObject::invokeMethod(
            this, [this] { gone_(); }, Qt::QueuedConnection);
        return false;
    }

private:
    QPointer<QWidget> window_;
    std::function<void()> gone_;
    bool fired_ = false;
};

} // namespace

void FlushWindowSystem()
{
    if (X11Desktop* x = X11Desktop::Instance())
        x->Flush();
}

void WhenDestroyedFromOutside(QWidget* window, std::function<void()> gone)
{
    if (window && X11Desktop::Instance())
        new DestroyWatch(window, std::move(gone));
}

void ActivateWindow(QWidget* window)
{
    if (!window)
        return;
    X11Desktop* x = X11Desktop::Instance();
    const bool shown = x && window->isVisible() && window->testAttribute(Qt::WA_WState_Created);
    if (!shown || !x->WindowManagerActivates()) {
        // No window manager (Qt sets the input focus itself), or not on X11.
        window->activateWindow();
        return;
    }
    // Only the window manager is asked. Qt's own request would carry the time
    // of the last event Qt read, which Mutter refuses once a later request
    // has been made; and Qt reads its request back from the root window as
    // the activation itself, so its active window would part from the one
    // the window manager and the X server know.
    QWindow* focus = QGuiApplication::focusWindow();
    x->RequestActivation(static_cast<xcb_window_t>(window->winId()),
                         focus ? static_cast<xcb_window_t>(focus->winId()) : xcb_window_t(XCB_NONE));
}

void KeepOffTaskbar(QWidget* window)
{
    X11Desktop* x = X11Desktop::Instance();
    if (!x || !window || !window->testAttribute(Qt::WA_WState_Created))
        return;
    x->KeepOffTaskbar(static_cast<xcb_window_t>(window->winId()), window->isVisible());
}

bool MessagesTakeFocus()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}
