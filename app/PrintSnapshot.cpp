/*
 * Records prints into the history and shows them again, leaving the files themselves to
 * library/PrintHistory. RecordPrint adds the records, writes the packed snapshot, saves the bound
 * values and then the history, so a snapshot write that throws skips History.xml's save.
 * LoadSnapshot shows a snapshot and refills its store pictures.
 */
#include "app/PrintSnapshot.h"

#include "common/NewID.h"
#include "common/QmError.h"
#include "common/XmlFile.h"
#include "controls/TQmImage.h"
#include "library/HistoryFile.h"
#include "library/HistoryPictures.h"
#include "library/PrintHistory.h"
#include "page/TargetBinding.h"
#include "page/TemplateDocument.h"
#include "page/Unt_Page.h"

#include <QStringList>

namespace qm {

QString LoadSnapshot(TfrmPage &page, const QString &file)
{
    const QString path = SnapshotPath(file);
    // Older snapshots open exactly as they always did.
    if (IsPackedSnapshot(path))
        page.LoadDocumentBytes(SnapshotDocument(path), path);
    else
        page.LoadDocument(path);
    if (SnapshotPictureNames(path).isEmpty())
        return QString();
    QStringList problems;
    // SnapshotDocument is read again here for packed and plain snapshots alike, so the picture
    // names are found in either kind.
    const QDomElement root = ParseXml(SnapshotDocument(path), path).documentElement();
    for (QDomElement element = root.firstChildElement(); !element.isNull(); element = element.nextSiblingElement()) {
        const QString name = element.firstChildElement(QStringLiteral("HistoryPicture")).text().trimmed();
        auto *image = qobject_cast<TQmImage *>(page.ControlNamed(ChildText(element, QStringLiteral("Name"))));
        if (name.isEmpty() || !image)
            continue;
        try {
            image->SetPictureBytes(HistoryPicture(name));
        } catch (const QmError &error) {
            problems << error.message();
        }
    }
    return problems.join(QLatin1Char('\n'));
}

QString RecordPrint(TfrmPage &page, const QDomElement &entry, const QDateTime &when)
{
    HistoryFile history = HistoryFile::Take();
    const QString file = NewID();
    AddPrintRecords(history, entry, file, when);
    // The page with its values, as the page saves itself.
    QDomDocument snapshot = PageToDocument(page, true);
    WriteSnapshotDocument(snapshot, SnapshotPath(file));
    // This runs only after the snapshot is written, so a write that throws leaves both the values
    // and the history unsaved.
    for (TQmControl *control : page.ControlsInDocumentOrder())
        SaveBoundValue(*control, false);
    history.Save();
    return file;
}

} // namespace qm
