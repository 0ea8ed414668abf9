#include "app/PrintedRecord.h"

#include "page/BatchPrint.h"
#include "page/PrintPipeline.h"

namespace qm {

void AfterPrintedRecord(TfrmPage &page, const QDomElement &)
{
    AfterPrint(page);
    // The print history of the library item joins this step once the
    // history has a writer; until then a print leaves no record there.
}

void AfterPrintedRecords(const BatchRecords &records, const QList<int> &printed, const QDomElement &libraryItem)
{
    for (const int index : printed) {
        records.FillRecord(index);
        AfterPrintedRecord(records.Page(), libraryItem);
    }
}

} // namespace qm
