#pragma once
#include <QString>
#include <exception>

namespace qm {

// A failure the program foresees (a file that cannot be read or written, text
// that does not fit its property). The message is ready to show to the clerk.
class QmError : public std::exception {
public:
    explicit QmError(QString message)
        : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

} // namespace qm
