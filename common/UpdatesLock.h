#pragma once
#include <QWidget>

namespace qm {

// Keeps a widget from repainting while it lives, also when the work it
// guards fails part-way: backgrounds are recomposed, pages rebuilt and bars
// shown or hidden without flicker. With `lock` false it does nothing.
//
// What is given back is the widget's own switch, not whether it paints: a
// lock on a child while its window is locked must not leave the child off
// for good once the window paints again.
class UpdatesLock {
public:
    explicit UpdatesLock(QWidget *widget, bool lock = true)
        : m_widget(lock ? widget : nullptr)
        , m_wasEnabled(!widget->testAttribute(Qt::WA_ForceUpdatesDisabled))
    {
        if (m_widget)
            m_widget->setUpdatesEnabled(false);
    }
    ~UpdatesLock()
    {
        if (m_widget)
            m_widget->setUpdatesEnabled(m_wasEnabled);
    }
    UpdatesLock(const UpdatesLock &) = delete;
    UpdatesLock &operator=(const UpdatesLock &) = delete;

private:
    QWidget *m_widget;
    bool m_wasEnabled;
};

} // namespace qm
