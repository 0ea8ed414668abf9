#include "targets/RecordImport.h"

#include "common/QmError.h"
#include "common/Spreadsheet.h"
#include "targets/TargetStore.h"

#include <QDir>

namespace qm {

namespace {

// The field each spreadsheet column fills, by the column's position among
// the kind's columns; -1 for a column without a name. Missing fields are
// added to the kind.
QList<int> fieldPositions(TargetStore &target, QDomElement kind, const QStringList &header, const QString &path)
{
    QStringList names;
    for (const QString &text : header)
        names << text.trimmed();
    for (qsizetype i = 0; i < names.size(); ++i)
        if (!names[i].isEmpty() && names.indexOf(names[i], i + 1) > 0)
            throw QmError(QStringLiteral("表格文件“%1”的第一行有两列都叫“%2”，无法确定填入哪一列。")
                              .arg(QDir::toNativeSeparators(path), names[i]));
    for (const QString &name : names)
        if (!name.isEmpty() && TargetStore::FindColumn(kind, name).isNull())
            target.AddColumn(kind, name);
    const QList<QDomElement> columns = TargetStore::columns(kind);
    QList<int> positions;
    for (const QString &name : names)
        positions << (name.isEmpty() ? -1 : int(columns.indexOf(TargetStore::FindColumn(kind, name))));
    return positions;
}

} // namespace

int ImportRecords(QDomElement kind, const QString &path, int sheetIndex)
{
    const Sheet sheet = ReadSpreadsheet(path, sheetIndex);
    TargetStore &target = store();
    {
        const TargetStore::SaveHold hold(target);
        const QList<int> positions = fieldPositions(target, kind, sheet.header, path);
        for (const SheetRow &row : sheet.records) {
            const Record record = target.addRecord(kind);
            for (qsizetype c = 0; c < positions.size(); ++c)
                if (positions[c] >= 0 && !row.cells.value(c).isEmpty())
                    target.setValue(record.at(positions[c]), row.cells.value(c));
        }
    }
    target.SaveStore();
    return int(sheet.records.size());
}

} // namespace qm
