#pragma once
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

// The mouse on a widget and what lies on it, as Qt delivers it, for the
// suites that drive the designer. Points are `widget`'s pixels.

inline QWidget *widgetAt(QWidget *widget, const QPoint &at)
{
    return widget->childAt(at) ? widget->childAt(at) : widget;
}

// A mouse event as Qt delivers it: to `target` (the deepest widget under the
// point at the press, which keeps the mouse until the release), with the
// buttons held.
inline void mouseTo(QWidget *widget, QWidget *target, QEvent::Type type, const QPoint &at,
                    Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {})
{
    const QPoint local = target->mapFrom(widget, at);
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, local, target->mapToGlobal(local), type == QEvent::MouseMove ? Qt::NoButton : button,
                      held, modifiers);
    QApplication::sendEvent(target, &event);
}

// A drag as a clerk makes it: press, moves in small steps, release.
inline void drag(QWidget *widget, const QPoint &from, const QPoint &to, Qt::KeyboardModifiers modifiers = {})
{
    QWidget *grabber = widgetAt(widget, from);
    mouseTo(widget, grabber, QEvent::MouseButtonPress, from, Qt::LeftButton, modifiers);
    const QPoint step = (to - from) / 4;
    for (int i = 1; i <= 4; ++i) {
        const QPoint at = i == 4 ? to : from + step * i;
        const QPoint local = grabber->mapFrom(widget, at);
        QMouseEvent move(QEvent::MouseMove, local, grabber->mapToGlobal(local), Qt::NoButton, Qt::LeftButton, modifiers);
        QApplication::sendEvent(grabber, &move);
    }
    const QPoint local = grabber->mapFrom(widget, to);
    QMouseEvent release(QEvent::MouseButtonRelease, local, grabber->mapToGlobal(local), Qt::LeftButton, Qt::NoButton,
                        modifiers);
    QApplication::sendEvent(grabber, &release);
}

inline void click(QWidget *widget, const QPoint &at, Qt::KeyboardModifiers modifiers = {})
{
    QWidget *target = widgetAt(widget, at);
    mouseTo(widget, target, QEvent::MouseButtonPress, at, Qt::LeftButton, modifiers);
    mouseTo(widget, target, QEvent::MouseButtonRelease, at, Qt::LeftButton, modifiers);
}

// Where a click lands on a control: its middle, in its parent's pixels.
inline QPoint centreOf(const QWidget *control)
{
    return control->geometry().center();
}
