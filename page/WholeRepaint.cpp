/*
 * Repaints a just-shown widget once: an application-wide event filter swallows the queued repaints
 * of its descendants, and a queued call removes the filter once the events queued before it have
 * been delivered, while the widget's own update() paints the children too.
 */
#include "page/WholeRepaint.h"

#include <QApplication>
#include <QWidget>

namespace qm {

namespace {

class ChildRepaintsDropped final : public QObject {
public:
    explicit ChildRepaintsDropped(QWidget *widget)
        : QObject(widget)
        , m_widget(widget)
    {
        qApp->installEventFilter(this);
    }

    void End()
    {
        qApp->removeEventFilter(this);
        deleteLater();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only UpdateLater events of the widget's descendants are swallowed; the widget's own, and
        // every event of other objects, pass.
        return event->type() == QEvent::UpdateLater && watched != m_widget && watched->isWidgetType()
            && m_widget->isAncestorOf(static_cast<QWidget *>(watched));
    }

private:
    QWidget *m_widget;
};

} // namespace

void RepaintWhole(QWidget *shown)
{
    if (!shown->isVisible())
        return;
    auto *filter = new ChildRepaintsDropped(shown);
    // Queued behind the children's repaints, this call ends the dropping.
    QMetaObject::invokeMethod(filter, &ChildRepaintsDropped::End, Qt::QueuedConnection);
    shown->update();
}

} // namespace qm
