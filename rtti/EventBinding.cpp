#include "rtti/EventBinding.h"

#include <QList>
#include <QPair>
#include <QScopeGuard>

namespace qm {

EventBinding EventBinding::Bind(QObject *receiver, const QString &name)
{
    EventBinding binding;
    auto *handlers = dynamic_cast<HandlerReceiver *>(receiver);
    if (!handlers)
        return binding;
    for (const QString &handler : handlers->HandlerNames()) {
        if (handler.compare(name, Qt::CaseInsensitive) == 0) {
            binding.m_receiver = receiver;
            binding.m_name = handler;
            break;
        }
    }
    return binding;
}

namespace {

// The handlers running now, each with the control that fired it.
QList<QPair<const QObject *, QString>> &runningHandlers()
{
    static QList<QPair<const QObject *, QString>> running;
    return running;
}

} // namespace

void EventBinding::Fire(QObject *sender, EventArgs &args) const
{
    if (!IsBound())
        return;
    auto *handlers = dynamic_cast<HandlerReceiver *>(m_receiver.data());
    if (!handlers)
        return;
    // A handler that changes its own control (a combo filled from the
    // record it chose) would fire itself again without end: a document
    // from outside must not be able to crash the program so.
    const QPair<const QObject *, QString> call(sender, m_name);
    if (runningHandlers().contains(call))
        return;
    runningHandlers().append(call);
    const auto done = qScopeGuard([&] { runningHandlers().removeOne(call); });
    handlers->RunHandler(m_name, sender, args);
}

void EventBinding::Fire(QObject *sender) const
{
    EventArgs args;
    Fire(sender, args);
}

} // namespace qm
