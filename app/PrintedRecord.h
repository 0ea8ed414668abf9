#pragma once
#include <QDomElement>
#include <QList>

namespace qm {

class BatchRecords;
class TfrmPage;

// What a real print leaves behind for one printed record while the page
// still holds its values, the same for every print that reaches paper (a
// batch's records, a command-line print): the bound values kept in the data
// object store (AfterPrint), then the print history of the library template
// `libraryItem`, its ModalTree "Item" (null for a snapshot or a template file
// outside the library). The store is written once, after both; the first
// error is thrown once both were tried. A PDF export is no print and takes
// no such step.
void AfterPrintedRecord(TfrmPage &page, const QDomElement &libraryItem);

// Once a batch's job is out: each printed record, in order, filled onto the
// page again and taken through AfterPrintedRecord, the store written once
// for the whole batch. Every record keeps its values even when the history
// fails on one (its error is thrown at the end).
void AfterPrintedRecords(const BatchRecords &records, const QList<int> &printed, const QDomElement &libraryItem);

} // namespace qm
