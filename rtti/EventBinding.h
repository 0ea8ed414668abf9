#pragma once
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace qm {

// What a control hands to the handler that one of its events is bound to,
// after the control itself. A key handler may clear `key` to swallow it.
struct EventArgs {
    int key = 0;
    Qt::KeyboardModifiers shift;
};

// An object whose handlers documents and RTTI.xml may bind to events by name.
// Only the names it lists can ever be bound: a file reaches nothing else.
class HandlerReceiver {
public:
    virtual ~HandlerReceiver() = default;
    virtual QStringList HandlerNames() const = 0;
    virtual void RunHandler(const QString &name, QObject *sender, EventArgs &args) = 0;
};

// The value of an event property: a handler of a receiver, or nothing.
class EventBinding {
public:
    EventBinding() = default;
    // Bound only when `name` is one of the receiver's handlers (letter case
    // ignored); otherwise the result is unbound.
    static EventBinding Bind(QObject *receiver, const QString &name);

    bool IsBound() const { return !m_receiver.isNull() && !m_name.isEmpty(); }
    const QString &HandlerName() const { return m_name; }
    QObject *Receiver() const { return m_receiver.data(); }

    // Runs the handler for `sender`, unless it is already running for it:
    // a handler never runs again from within itself for the same control.
    void Fire(QObject *sender, EventArgs &args) const;
    void Fire(QObject *sender) const;

    bool operator==(const EventBinding &other) const
    {
        return m_receiver == other.m_receiver && m_name == other.m_name;
    }

private:
    QPointer<QObject> m_receiver;
    QString m_name;
};

} // namespace qm

Q_DECLARE_METATYPE(qm::EventBinding)
