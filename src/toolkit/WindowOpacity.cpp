#include "WindowOpacity.h"

#include "NativeWindow.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtWidgets/qtwidgetsglobal.h>
#if QT_CONFIG(graphicseffect)
#include <QGraphicsOpacityEffect>
#endif

bool WindowOpacity::Painted()
{
#if QT_CONFIG(graphicseffect)
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
#else
    return false; // a Qt built without graphics effects (ours for Windows) has no Wayland either
#endif
}

WindowOpacity::WindowOpacity(QWidget* window, std::uint8_t value, bool applied)
    : window_(window), value_(value), applied_(applied)
{
    Push();
}

void WindowOpacity::SetValue(std::uint8_t value)
{
    if (value == value_)
        return;
    value_ = value;
    Push();
}

void WindowOpacity::SetApplied(bool applied)
{
    if (applied == applied_)
        return;
    applied_ = applied;
    Push();
}

void WindowOpacity::Push()
{
    if (!window_)
        return;
    if (Painted()) {
        Paint();
        return;
    }
    window_->setWindowOpacity(Effective());
    // Each step of a fade must reach the screen in the tick that makes it.
    if (window_->testAttribute(Qt::WA_WState_Created))
        FlushWindowSystem();
}

void WindowOpacity::Paint()
{
#if QT_CONFIG(graphicseffect)
    // The window's surface has an alpha channel (Form): the whole window,
    // its controls included, is drawn through an opacity effect, which
    // stays off while the window is opaque.
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(window_->graphicsEffect());
    if (Effective() >= 1.0) {
        if (effect)
            effect->setEnabled(false);
        return;
    }
    if (!effect) {
        effect = new QGraphicsOpacityEffect(window_);
        window_->setGraphicsEffect(effect);
    }
    effect->setOpacity(Effective());
    effect->setEnabled(true);
#endif
}
