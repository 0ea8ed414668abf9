/*
 * Keeps snapshot background pictures as files under "History/Pictures", each named by the
 * lowercase hex SHA-256 of its bytes, so identical pictures are stored once and a file's name
 * vouches for its content. A snapshot's inline base64 picture is replaced by a "HistoryPicture"
 * element holding that name, and reading a picture back checks the hash again. A picture is
 * deleted only when no snapshot in "History" still names it.
 */
#include "library/HistoryPictures.h"

#include "library/PrintHistory.h"

#include "common/AtomicFile.h"
#include "common/EncodedText.h"
#include "common/ProgramFolder.h"
#include "common/QmError.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <optional>

namespace qm {

namespace {

const QString kPictures = QStringLiteral("History/Pictures");
const QString kReference = QStringLiteral("HistoryPicture");
const QString kPicture = QStringLiteral("StrImage");

QString nameOf(const QByteArray &bytes)
{
    // 32 hash bytes give 64 hex digits, exactly the form isPictureName accepts.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Names come back from snapshot files anyone may edit: only a name the
// store gives reaches the file system.
bool isPictureName(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[0-9a-f]{64}$"));
    return re.match(name).hasMatch();
}

QString pathOf(const QString &name)
{
    return ProgramPath(kPictures + QLatin1Char('/') + name + QStringLiteral(".jpg"));
}

// The file's bytes when it holds exactly the picture of that name.
std::optional<QByteArray> soundPicture(const QString &name)
{
    // A missing, unreadable or altered file all give nullopt, so callers treat damage like
    // absence.
    QFile file(pathOf(name));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError || nameOf(bytes) != name)
        return std::nullopt;
    return bytes;
}

} // namespace

QString KeepHistoryPicture(const QByteArray &jpeg)
{
    const QString name = nameOf(jpeg);
    // An intact file of this name already holds these bytes, so nothing is written; a damaged one
    // is written over below.
    if (soundPicture(name))
        return name;
    if (!QDir().mkpath(ProgramPath(kPictures)))
        throw QmError(QStringLiteral("无法建立文件夹“%1”。").arg(QDir::toNativeSeparators(ProgramPath(kPictures))));
    WriteFileAtomically(pathOf(name), jpeg);
    return name;
}

QByteArray HistoryPicture(const QString &name)
{
    // The check comes before any path is built, so a name such as "../x" never reaches pathOf.
    if (!isPictureName(name))
        throw QmError(QStringLiteral("打印快照中的底图名“%1”无效。").arg(name));
    const std::optional<QByteArray> bytes = soundPicture(name);
    if (!bytes)
        throw QmError(QStringLiteral("打印快照的底图“%1”已不存在或已损坏，快照中的数值照常显示。")
                          .arg(QDir::toNativeSeparators(pathOf(name))));
    return *bytes;
}

void MoveSnapshotPicturesApart(QDomDocument &snapshot)
{
    for (QDomElement control = snapshot.documentElement().firstChildElement(); !control.isNull();
         control = control.nextSiblingElement()) {
        // Only the first "StrImage" of each direct child of the root is moved; a missing one is
        // skipped, since a null element's text is empty.
        QDomElement picture = control.firstChildElement(kPicture);
        const QString text = picture.text();
        if (text.isEmpty())
            continue;
        const QString name = KeepHistoryPicture(DecodeBase64Lenient(text));
        // The emptied "StrImage" stays in place, and the reference becomes its next sibling.
        while (picture.hasChildNodes())
            picture.removeChild(picture.firstChild());
        QDomElement reference = snapshot.createElement(kReference);
        reference.appendChild(snapshot.createTextNode(name));
        control.insertAfter(reference, picture);
    }
}

QStringList SnapshotPictureNames(const QString &snapshotPath)
{
    QByteArray bytes;
    try {
        bytes = SnapshotDocument(snapshotPath);
    } catch (const QmError &) {
        // A snapshot that cannot be read names no pictures.
        return {};
    }
    // The raw bytes are scanned without parsing: only the exact tag without attributes matches,
    // and the name is the text up to the next '<', trimmed.
    const QByteArray open = '<' + kReference.toLatin1() + '>';
    QStringList names;
    for (qsizetype at = bytes.indexOf(open); at >= 0; at = bytes.indexOf(open, at)) {
        at += open.size();
        const qsizetype end = bytes.indexOf('<', at);
        if (end < 0)
            break;
        names << QString::fromLatin1(bytes.mid(at, end - at)).trimmed();
    }
    return names;
}

void RemoveUnneededHistoryPictures(QSet<QString> candidates)
{
    // Most prints share their picture with others: the search ends as soon
    // as every candidate is seen to be named.
    QDirIterator snapshots(ProgramPath(QStringLiteral("History")), {QStringLiteral("*.xml")}, QDir::Files);
    while (!candidates.isEmpty() && snapshots.hasNext()) {
        const QString path = snapshots.next();
        // The history file shares the folder and pattern but is no snapshot; subfolders are not
        // searched.
        if (snapshots.fileName().compare(QLatin1String("History.xml"), Qt::CaseInsensitive) == 0)
            continue;
        for (const QString &name : SnapshotPictureNames(path))
            candidates.remove(name);
    }
    // The name check keeps a caller's arbitrary string from deleting a file outside the store.
    for (const QString &name : std::as_const(candidates))
        if (isPictureName(name))
            QFile::remove(pathOf(name));
}

} // namespace qm
