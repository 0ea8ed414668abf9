/*
 * Plans and carries out appending a spreadsheet's rows to one kind of the target store. PlanImport
 * reads the sheet, refuses a header that names a column twice, lists the header names the kind
 * lacks, and marks each row whose record, laid out over the kind's fields plus the new ones,
 * equals a held record or an earlier row. ImportRecords adds those columns, appends one record per
 * row, skipping marked rows unless asked, and writes the store once after the save hold ends.
 */
#include "targets/RecordImport.h"

#include "common/QmError.h"
#include "targets/TargetStore.h"

#include <QDir>
#include <QSet>

namespace qm {

namespace {

QStringList trimmedNames(const QStringList &header)
{
    QStringList names;
    for (const QString &text : header)
        names << text.trimmed();
    return names;
}

QStringList kindFieldNames(const QDomElement &kind)
{
    QStringList names;
    for (const QDomElement &column : TargetStore::columns(kind))
        names << TargetStore::columnName(column);
    return names;
}

// The field each spreadsheet column fills, by its position among `fields`;
// -1 for a column without a name.
QList<int> fieldPositions(const QStringList &fields, const QStringList &names)
{
    QList<int> positions;
    for (const QString &name : names)
        positions << (name.isEmpty() ? -1 : int(fields.indexOf(name)));
    return positions;
}

// The values of the record a row adds, one per field: its cell where a
// column fills the field, empty elsewhere.
QStringList recordOfRow(const SheetRow &row, const QList<int> &positions, qsizetype fieldCount)
{
    QStringList values(fieldCount);
    for (qsizetype c = 0; c < positions.size(); ++c)
        if (positions[c] >= 0)
            values[positions[c]] = row.cells.value(c);
    return values;
}

} // namespace

ImportPlan PlanImport(const QDomElement &kind, const QString &path, int sheet)
{
    ImportPlan plan;
    plan.path = path;
    plan.sheet = ReadSpreadsheet(path, sheet);
    const QStringList names = trimmedNames(plan.sheet.header);
    for (qsizetype i = 0; i < names.size(); ++i)
        if (!names[i].isEmpty() && names.indexOf(names[i], i + 1) > 0)
            throw QmError(QStringLiteral("表格文件“%1”的第一行有两列都叫“%2”，无法确定填入哪一列。")
                              .arg(QDir::toNativeSeparators(path), names[i]));
    QStringList fields = kindFieldNames(kind);
    for (const QString &name : names)
        if (!name.isEmpty() && !fields.contains(name))
            plan.newFields << name;
    fields += plan.newFields;
    // Records held now have the new fields empty.
    QSet<QStringList> seen;
    for (const Record &record : TargetStore::records(kind)) {
        QStringList values(fields.size());
        for (qsizetype f = 0; f < record.size(); ++f)
            values[f] = TargetStore::fieldValue(record[f]);
        seen.insert(values);
    }
    const QList<int> positions = fieldPositions(fields, names);
    for (const SheetRow &row : plan.sheet.records) {
        const QStringList values = recordOfRow(row, positions, fields.size());
        // Each row is compared against held records and all earlier rows before joining the set,
        // so of two equal rows only the second is marked.
        plan.duplicate << seen.contains(values);
        seen.insert(values);
    }
    return plan;
}

int ImportRecords(QDomElement kind, const ImportPlan &plan, bool withDuplicates)
{
    TargetStore &target = store();
    int added = 0;
    {
        const TargetStore::SaveHold hold(target);
        for (const QString &name : plan.newFields)
            target.AddColumn(kind, name);
        // Positions are recomputed from the kind after its columns were added, so new fields map
        // to the columns now holding them.
        const QList<int> positions = fieldPositions(kindFieldNames(kind), trimmedNames(plan.sheet.header));
        for (qsizetype r = 0; r < plan.sheet.records.size(); ++r) {
            if (plan.duplicate.value(r) && !withDuplicates)
                continue;
            const SheetRow &row = plan.sheet.records[r];
            const Record record = target.addRecord(kind);
            for (qsizetype c = 0; c < positions.size(); ++c)
                if (positions[c] >= 0 && !row.cells.value(c).isEmpty())
                    target.setValue(record.at(positions[c]), row.cells.value(c));
            ++added;
        }
    }
    target.SaveStore();
    return added;
}

} // namespace qm
