#pragma once
#include <QDomElement>
#include <QString>

namespace qm {

// Appends the records of a spreadsheet (CSV, or sheet `sheet` of an .xlsx
// workbook, 0 for the first) to a kind of the data object store: the header row names the fields, each further row is one
// record (the first non-empty row is the header). Fields the kind lacks are
// added; columns without a name are left out. The store is written once, at
// the end. Returns the number of records added. Throws QmError, and changes
// nothing, for a file that cannot be read and for a header with two columns
// alike; throws it too when the store cannot be written (the records then
// stay in memory, as with any change of the store).
int ImportRecords(QDomElement kind, const QString &path, int sheet = 0);

} // namespace qm
