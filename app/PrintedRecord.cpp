#include "app/PrintedRecord.h"

#include "app/PrintSnapshot.h"
#include "common/QmError.h"
#include "page/BatchPrint.h"
#include "page/PrintPipeline.h"
#include "targets/TargetStore.h"

#include <functional>
#include <optional>

namespace qm {

namespace {

// Runs `step` with the store's writes held, then writes what it changed
// once, also when it throws: the paper is printed either way, so a store
// that cannot be written keeps no print out of the history, and a history
// that cannot be written keeps no value out of the store. The step's error
// goes first.
void withStoreWrittenOnce(const std::function<void()> &step)
{
    std::optional<QmError> error;
    {
        const TargetStore::SaveHold hold(store());
        try {
            step();
        } catch (const QmError &stepError) {
            error = stepError;
        }
    }
    try {
        store().SaveHeldChanges();
    } catch (const QmError &storeError) {
        if (!error)
            error = storeError;
    }
    if (error)
        throw *error;
}

} // namespace

void AfterPrintedRecord(TfrmPage &page, const QDomElement &libraryItem)
{
    withStoreWrittenOnce([&] {
        AfterPrint(page);
        if (!libraryItem.isNull())
            RecordPrint(page, libraryItem);
    });
}

void AfterPrintedRecords(const BatchRecords &records, const QList<int> &printed, const QDomElement &libraryItem)
{
    // The store is written once for the whole batch: nothing reads it from
    // the file meanwhile. Every printed record keeps its values; once the
    // history fails, it is not tried again for the records after.
    withStoreWrittenOnce([&] {
        std::optional<QmError> historyError;
        for (const int index : printed) {
            records.FillRecord(index);
            AfterPrint(records.Page());
            if (libraryItem.isNull() || historyError)
                continue;
            try {
                RecordPrint(records.Page(), libraryItem);
            } catch (const QmError &error) {
                historyError = error;
            }
        }
        if (historyError)
            throw *historyError;
    });
}

} // namespace qm
