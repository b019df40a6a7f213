#pragma once
// Small questions about widgets asked the way the Windows program asked them.
#include <QApplication>
#include <QFocusEvent>
#include <QWidget>
#include <QWindow>

namespace kiv {

// "Visible" is the control's own flag, true even while a parent window is hidden
// (QWidget::isVisible is false then).
inline bool isShown(const QWidget* w) { return w && !w->isHidden(); }

// Whether a focus event means entering or leaving the control: switching windows and
// opening a popup move Qt's focus but not the window's active control.
inline bool IsEnterOrExit(const QFocusEvent* e) {
    return e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason;
}

// Whether a top-level widget's window is shown inside another window (the browser's page).
inline bool IsEmbeddedWindow(const QWidget* w) {
    const QWindow* handle = w ? w->windowHandle() : nullptr;
    return handle && handle->parent();
}

// The window whose keys a widget's keys are: its own, or the one its window is shown in.
inline QWidget* HostWindow(QWidget* w) {
    QWidget* window = w->window();
    if (!IsEmbeddedWindow(window)) return window;
    const QWindow* top = window->windowHandle();
    while (top->parent()) top = top->parent();
    for (QWidget* candidate : QApplication::topLevelWidgets())
        if (candidate->windowHandle() == top) return candidate;
    return window;
}

}  // namespace kiv
