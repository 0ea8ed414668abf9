#include "app/PrintedRecord.h"

#include "app/PrintHistory.h"
#include "common/QmError.h"
#include "page/BatchPrint.h"
#include "page/PrintPipeline.h"

#include <optional>

namespace qm {

void AfterPrintedRecord(TfrmPage &page, const QDomElement &libraryItem)
{
    // The paper is printed either way: a store that cannot be written does
    // not keep the print out of the history.
    std::optional<QmError> storeError;
    try {
        AfterPrint(page);
    } catch (const QmError &error) {
        storeError = error;
    }
    if (!libraryItem.isNull())
        RecordPrint(page, libraryItem);
    if (storeError)
        throw *storeError;
}

void AfterPrintedRecords(const BatchRecords &records, const QList<int> &printed, const QDomElement &libraryItem)
{
    for (const int index : printed) {
        records.FillRecord(index);
        AfterPrintedRecord(records.Page(), libraryItem);
    }
}

} // namespace qm
