/*
 * Both searches go through the data set's Locate with the same options and return its result; the
 * data set must not be null.
 */
#include "data/QorLocateInt.h"
#include "platform/db/TDataSet.h"

namespace {
constexpr TLocateOptions LocateOptions = loCaseInsensitive | loPartialKey;
}

bool QorLocateInt(TDataSet* dataSet, const QString& fieldName, int value) {
    return dataSet->Locate(fieldName, Variant(value), LocateOptions);
}

bool QorLocateString(TDataSet* dataSet, const QString& fieldName, const QString& text) {
    return dataSet->Locate(fieldName, Variant(text), LocateOptions);
}
