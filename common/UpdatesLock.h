#pragma once
#include <QWidget>

namespace qm {

// Keeps a widget from repainting while it lives, also when the work it
// guards fails part-way: backgrounds are recomposed, pages rebuilt and bars
// shown or hidden without flicker. With `lock` false it does nothing.
class UpdatesLock {
public:
    explicit UpdatesLock(QWidget *widget, bool lock = true)
        : m_widget(lock ? widget : nullptr)
        , m_wasEnabled(widget->updatesEnabled())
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
