#include "common/AtomicFile.h"

#include "common/QmError.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>

namespace qm {

void WriteFileAtomically(const QString &path, const QByteArray &bytes)
{
    WriteFileAtomically(path, QList<QByteArrayView>{bytes});
}

void WriteFileAtomically(const QString &path, const QList<QByteArrayView> &parts)
{
    QSaveFile file(path);
    const auto fail = [&](const QString &reason) {
        file.cancelWriting();
        throw QmError(QStringLiteral("无法保存文件“%1”：%2")
                          .arg(QDir::toNativeSeparators(path), reason));
    };
    // Unbuffered: QSaveFile loses an error of the flush that a buffered
    // file does when it commits (a full disk then leaves an empty file), but
    // sees every direct write that fails.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fail(file.errorString());
    for (const QByteArrayView part : parts)
        if (file.write(part.data(), part.size()) != part.size())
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

void RemoveInterruptedSaves(const QString &folder, const QStringList &nameFilters)
{
    // Qt names the temporary files of QSaveFile so.
    static const QRegularExpression temporary(QStringLiteral("^(.+)\\.[A-Za-z]{6}$"));
    QList<QRegularExpression> targets;
    for (const QString &filter : nameFilters)
        targets << QRegularExpression::fromWildcard(filter, Qt::CaseSensitive);
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch match = temporary.match(name);
        if (!match.hasMatch())
            continue;
        const QString target = match.captured(1);
        if (std::any_of(targets.cbegin(), targets.cend(), [&](const QRegularExpression &re) { return re.match(target).hasMatch(); }))
            QFile::remove(dir.filePath(name));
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
