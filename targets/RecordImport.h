#pragma once
#include "common/Spreadsheet.h"

#include <QDomElement>
#include <QList>
#include <QString>
#include <QStringList>

namespace qm {

// Records of a spreadsheet (CSV, or one sheet of an .xlsx workbook) appended
// to a kind of the data object store: the header row names the fields, each further row is one
// record (the first non-empty row is the header); columns without a name
// are left out. An import is planned first, so the clerk sees what it will
// do before anything changes.

// What importing a spreadsheet into a kind would do.
struct ImportPlan {
    QString path;
    Sheet sheet;
    // The fields the kind lacks, in the file's order: they are added.
    QStringList newFields;
    // Per record of the sheet: whether the record it would add equals one
    // the kind holds already, or one an earlier row of the file adds.
    QList<bool> duplicate;

    int Rows() const { return int(sheet.records.size()); }
    int Duplicates() const { return int(duplicate.count(true)); }
};

// Reads the file (sheet `sheet` of a workbook, 0 for the first) and compares
// it with the kind; changes nothing. Throws QmError for a file that cannot be
// read and for a header with two columns alike.
ImportPlan PlanImport(const QDomElement &kind, const QString &path, int sheet = 0);

// Carries the plan out: adds the new fields and appends the records, those
// equal to others only `withDuplicates`. The store is written once, at the
// end. Returns the number of records added. Throws QmError when the store
// cannot be written (the records then stay in memory, as with any change of
// the store).
int ImportRecords(QDomElement kind, const ImportPlan &plan, bool withDuplicates);

} // namespace qm
