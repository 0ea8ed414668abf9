#include "common/AtomicFile.h"

#include "common/QmError.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace qm {

void WriteFileAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    const auto fail = [&](const QString &reason) {
        file.cancelWriting();
        throw QmError(QStringLiteral("无法保存文件“%1”：%2")
                          .arg(QDir::toNativeSeparators(path), reason));
    };
    if (!file.open(QIODevice::WriteOnly))
        fail(file.errorString());
    if (file.write(bytes) != bytes.size())
        fail(file.errorString());
    // QSaveFile forgets the reason once commit() has failed, so the text is
    // taken before and after: a flush error shows up in either.
    const QString before = file.errorString();
    if (!file.commit()) {
        const QString after = file.errorString();
        throw QmError(QStringLiteral("无法保存文件“%1”：%2")
                          .arg(QDir::toNativeSeparators(path),
                               after.isEmpty() || after == QLatin1String("Unknown error") ? before : after));
    }
}

QByteArray ReadWholeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw QmError(QStringLiteral("无法读取文件“%1”：%2")
                          .arg(QDir::toNativeSeparators(path), file.errorString()));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw QmError(QStringLiteral("无法读取文件“%1”：%2")
                          .arg(QDir::toNativeSeparators(path), file.errorString()));
    return bytes;
}

} // namespace qm
