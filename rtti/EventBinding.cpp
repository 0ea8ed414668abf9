#include "rtti/EventBinding.h"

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

void EventBinding::Fire(QObject *sender, EventArgs &args) const
{
    if (!IsBound())
        return;
    if (auto *handlers = dynamic_cast<HandlerReceiver *>(m_receiver.data()))
        handlers->RunHandler(m_name, sender, args);
}

void EventBinding::Fire(QObject *sender) const
{
    EventArgs args;
    Fire(sender, args);
}

} // namespace qm
