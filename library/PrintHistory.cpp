/*
 * Stores and reads print snapshots and builds the history records of a print.
 * WriteSnapshotDocument first moves pictures into the picture store, then serializes and
 * compresses. SnapshotDocument reverses the packing only when the mark, the size bound and the
 * claimed length all agree; otherwise it returns the stored bytes for the XML reader to judge.
 * AddPrintRecords fills a HistoryFile in memory only. ReadHistoryDate and ReadHistoryTime share
 * one digit-run scanner, so any separators are accepted.
 */
#include "library/PrintHistory.h"

#include "common/AtomicFile.h"
#include "common/ProgramFolder.h"
#include "common/QmError.h"
#include "common/SafeName.h"
#include "common/XmlFile.h"
#include "library/HistoryFile.h"
#include "library/HistoryPictures.h"
#include "library/ModalTree.h"

#include <QFile>
#include <QtEndian>

namespace qm {

namespace {

// The runs of digits in a text, as numbers (at most four of them).
QList<int> numbersIn(const QString &text)
{
    QList<int> numbers;
    bool inNumber = false;
    for (const QChar c : text) {
        const bool digit = c >= u'0' && c <= u'9';
        if (digit && !inNumber) {
            // Stops at a fifth run, so "1-2-3-4-5" gives [1, 2, 3, 4], which both the date reader
            // and the time reader then reject by count.
            if (numbers.size() == 4)
                break;
            numbers << 0;
        }
        // Digits stop being added once a value reaches 100000, so a long run cannot overflow int.
        // For example, "1234567" is read as 123456.
        if (digit && numbers.last() < 100000)
            numbers.last() = numbers.last() * 10 + (c.unicode() - u'0');
        inNumber = digit;
    }
    return numbers;
}

// No XML document starts so.
const QByteArray kPackedMark = QByteArrayLiteral("QMZ\x01");
// zlib packs at most about a thousand to one: a packed snapshot no larger
// than this unpacks within the XML reader's limit whatever it claims. A
// snapshot that packs larger (hundreds of controls) is written plain.
constexpr qsizetype kMaxPackedBytes = kMaxXmlBytes / 2048;

} // namespace

bool IsPackedSnapshot(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(kPackedMark.size()) == kPackedMark;
}

void WriteSnapshotDocument(QDomDocument &snapshot, const QString &path)
{
    MoveSnapshotPicturesApart(snapshot);
    const QByteArray document = SerializeXml(snapshot);
    // Level 9 is zlib's strongest packing. The mark in front lets readers tell packed files from
    // plain ones.
    const QByteArray packed = kPackedMark + qCompress(document, 9);
    // Uses the same bound that SnapshotDocument checks before unpacking, so every packed file
    // written here is unpacked when it is read.
    WriteFileAtomically(path, packed.size() <= kMaxPackedBytes ? packed : document);
}

QByteArray SnapshotDocument(const QString &path)
{
    const QByteArray stored = ReadWholeFile(path);
    // A plain XML file, or a marked file too large to have been written packed, goes back
    // unchanged.
    if (!stored.startsWith(kPackedMark) || stored.size() > kMaxPackedBytes)
        return stored;
    // qCompress's form: the unpacked size (big-endian), then the zlib stream.
    const QByteArrayView body = QByteArrayView(stored).sliced(kPackedMark.size());
    if (body.size() < 4)
        return stored;
    // A zero claim or one above the XML limit is refused before any unpacking is tried.
    const quint32 claimed = qFromBigEndian<quint32>(body.data());
    if (claimed == 0 || claimed > kMaxXmlBytes)
        return stored;
    const QByteArray document = qUncompress(reinterpret_cast<const uchar *>(body.data()), body.size());
    // qUncompress gives an empty array on damaged data. Any result whose length differs from the
    // claim is treated as unreadable, and the stored bytes are returned instead.
    return document.size() == qsizetype(claimed) ? document : stored;
}

QString SnapshotPath(const QString &file)
{
    // History.xml is the index itself, so "History" is refused in any letter case.
    if (file.compare(QLatin1String("History"), Qt::CaseInsensitive) == 0)
        throw QmError(QStringLiteral("打印历史中的快照文件名“%1”无效。").arg(file));
    return PathInFolder(ProgramPath(QStringLiteral("History")), file, QStringLiteral(".xml"));
}

void AddPrintRecords(HistoryFile &history, const QDomElement &entry, const QString &file, const QDateTime &when)
{
    const QString name = ChildText(entry, QStringLiteral("Caption"));
    const QString itemId = ModalTree::File(entry);
    const QDomElement kind = entry.parentNode().toElement();
    // A copy in the fixed kind also records under the kind it came from, using the KindID and
    // KindCaption stored by AddFixedCopy. The record under the parent kind below is made in either
    // case.
    if (ModalTree::IsFixed(kind))
        history.AddHistoryItem(history.FindOrAddHistoryKind(ChildText(entry, QStringLiteral("KindID")),
                                                            ChildText(entry, QStringLiteral("KindCaption"))),
                               itemId, name, file, when);
    history.AddHistoryItem(history.FindOrAddHistoryKind(ChildText(kind, QStringLiteral("ID")),
                                                        ChildText(kind, QStringLiteral("Caption"))),
                           itemId, name, file, when);
    // The recent list gets one entry per print, even when two history items were added.
    history.AddRecentEntry(name, file, when);
}

QDate ReadHistoryDate(const QString &text)
{
    const QList<int> numbers = numbersIn(text);
    // Needs exactly three numbers; QDate is invalid for out-of-range parts such as month 13.
    return numbers.size() == 3 ? QDate(numbers.at(0), numbers.at(1), numbers.at(2)) : QDate();
}

QTime ReadHistoryTime(const QString &text)
{
    const QList<int> numbers = numbersIn(text);
    if (numbers.size() != 2 && numbers.size() != 3)
        return QTime();
    // With only hours and minutes, value(2) gives 0 seconds.
    return QTime(numbers.at(0), numbers.at(1), numbers.value(2));
}

} // namespace qm
