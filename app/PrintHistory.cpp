/*
 * Keeps prints in the history and shows them again. RecordPrint takes the history and adds a
 * record under the entry's parent kind, plus one more for a fixed-kind copy. It then writes the
 * page's snapshot to History/<new id>.xml, puts the print on the recent list, and only after that
 * saves the history, so a snapshot write that throws skips the save. LoadSnapshot loads a snapshot
 * onto the page and refills its image controls from the picture store. ReadHistoryDate and
 * ReadHistoryTime share numbersIn to read record texts back.
 */
#include "app/PrintHistory.h"

#include "app/HistoryFile.h"
#include "app/HistoryPictures.h"
#include "app/ModalTree.h"
#include "common/NewID.h"
#include "common/ProgramFolder.h"
#include "common/QmError.h"
#include "common/SafeName.h"
#include "common/XmlFile.h"
#include "controls/TQmImage.h"
#include "page/TargetBinding.h"
#include "page/TemplateDocument.h"
#include "page/Unt_Page.h"

namespace qm {

namespace {

// The runs of digits in a text, as numbers (at most four of them).
QList<int> numbersIn(const QString &text)
{
    // A run starts at a digit that follows a non-digit. A fifth run stops the scan, so any text
    // with four or more runs gives four numbers, and both readers refuse it.
    QList<int> numbers;
    bool inNumber = false;
    for (const QChar c : text) {
        const bool digit = c >= u'0' && c <= u'9';
        if (digit && !inNumber) {
            if (numbers.size() == 4)
                break;
            numbers << 0;
        }
        // A value stops growing once it reaches 100000, so a long run cannot overflow: "1234567"
        // gives 123456.
        if (digit && numbers.last() < 100000)
            numbers.last() = numbers.last() * 10 + (c.unicode() - u'0');
        inNumber = digit;
    }
    return numbers;
}

// The page with its values, as the page saves itself, its pictures kept in
// the history's picture store.
void writeSnapshot(TfrmPage &page, const QString &path)
{
    QDomDocument snapshot = PageToDocument(page, true);
    MoveSnapshotPicturesApart(snapshot);
    SaveXmlFile(snapshot, path);
    // This is reached only once the snapshot file is written; a throw from SaveXmlFile skips it.
    for (TQmControl *control : page.ControlsInDocumentOrder())
        SaveBoundValue(*control, false);
}

} // namespace

QString LoadSnapshot(TfrmPage &page, const QString &file)
{
    const QString path = SnapshotPath(file);
    page.LoadDocument(path);
    // Snapshots that name no store pictures return here, without a second parse.
    if (SnapshotPictureNames(path).isEmpty())
        return QString();
    QStringList problems;
    const QDomElement root = LoadXmlFile(path).documentElement();
    for (QDomElement element = root.firstChildElement(); !element.isNull(); element = element.nextSiblingElement()) {
        const QString name = element.firstChildElement(QStringLiteral("HistoryPicture")).text().trimmed();
        auto *image = qobject_cast<TQmImage *>(page.ControlNamed(ChildText(element, QStringLiteral("Name"))));
        if (name.isEmpty() || !image)
            continue;
        // A picture that cannot be had is noted and the loop goes on, so the other pictures still
        // show.
        try {
            image->SetPictureBytes(HistoryPicture(name));
        } catch (const QmError &error) {
            problems << error.message();
        }
    }
    return problems.join(QLatin1Char('\n'));
}

QString SnapshotPath(const QString &file)
{
    // The name "History" would land on History/History.xml, the history's own index, so it is
    // refused in any letter case.
    if (file.compare(QLatin1String("History"), Qt::CaseInsensitive) == 0)
        throw QmError(QStringLiteral("打印历史中的快照文件名“%1”无效。").arg(file));
    return PathInFolder(ProgramPath(QStringLiteral("History")), file, QStringLiteral(".xml"));
}

QString RecordPrint(TfrmPage &page, const QDomElement &entry, const QDateTime &when)
{
    HistoryFile history = HistoryFile::Take();
    const QString file = NewID();
    const QString name = ChildText(entry, QStringLiteral("Caption"));
    const QString itemId = ModalTree::File(entry);
    const QDomElement kind = entry.parentNode().toElement();
    // A copy in the fixed kind gets an extra record under the kind its entry names in KindID and
    // KindCaption. Every print gets one under its parent kind.
    if (ModalTree::IsFixed(kind))
        history.AddHistoryItem(history.FindOrAddHistoryKind(ChildText(entry, QStringLiteral("KindID")),
                                                            ChildText(entry, QStringLiteral("KindCaption"))),
                               itemId, name, file, when);
    history.AddHistoryItem(history.FindOrAddHistoryKind(ChildText(kind, QStringLiteral("ID")),
                                                        ChildText(kind, QStringLiteral("Caption"))),
                           itemId, name, file, when);
    writeSnapshot(page, SnapshotPath(file));
    history.AddRecentEntry(name, file, when);
    history.Save();
    return file;
}

QDate ReadHistoryDate(const QString &text)
{
    const QList<int> numbers = numbersIn(text);
    return numbers.size() == 3 ? QDate(numbers.at(0), numbers.at(1), numbers.at(2)) : QDate();
}

QTime ReadHistoryTime(const QString &text)
{
    const QList<int> numbers = numbersIn(text);
    if (numbers.size() != 2 && numbers.size() != 3)
        return QTime();
    // With only two numbers, value(2) gives 0 seconds, so "8:30" reads as 08:30:00. Out-of-range
    // numbers, such as 25 for the hour, give an invalid QTime.
    return QTime(numbers.at(0), numbers.at(1), numbers.value(2));
}

} // namespace qm
