#include "common/WheelFocus.h"

#include <QEvent>
#include <QWidget>

namespace qm {

namespace {

class WheelFocusGuard final : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Wheel || static_cast<QWidget *>(watched)->hasFocus())
            return false;
        // Consumed here but not accepted: Qt passes it on to the parents.
        event->ignore();
        return true;
    }
};

} // namespace

void ChangeOnWheelOnlyWithFocus(QWidget *widget)
{
    static WheelFocusGuard guard;
    if (widget->focusPolicy() == Qt::WheelFocus)
        widget->setFocusPolicy(Qt::StrongFocus);
    widget->installEventFilter(&guard);
}

} // namespace qm
