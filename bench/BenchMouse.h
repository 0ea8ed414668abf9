#pragma once
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

// A mouse event at `global` on the screen, sent straight to `target`, which
// keeps the mouse as a pressed widget does.
inline void SendMouse(QWidget *target, QEvent::Type type, const QPoint &global, Qt::MouseButtons held)
{
    QMouseEvent event(type, target->mapFromGlobal(global), global,
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, {});
    QApplication::sendEvent(target, &event);
}
