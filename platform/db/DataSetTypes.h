#pragma once
// The enumerations and small value types shared by data sets, fields and data sources.
#include <QString>
#include <cstdint>
#include <vector>

// The states of a data set; their order is relied on (state names are reported by position).
enum TDataSetState {
    dsInactive, dsBrowse, dsEdit, dsInsert, dsSetKey, dsCalcFields, dsFilter, dsNewValue,
    dsOldValue, dsCurValue, dsBlockRead, dsInternalCalc, dsOpening
};

// The full list in its customary order: field-type names are reported by position (0 to 41).
enum TFieldType : int {
    ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency, ftBCD,
    ftDate, ftTime, ftDateTime, ftBytes, ftVarBytes, ftAutoInc, ftBlob, ftMemo, ftGraphic,
    ftFmtMemo, ftParadoxOle, ftDBaseOle, ftTypedBinary, ftCursor, ftFixedChar, ftWideString,
    ftLargeint, ftADT, ftArray, ftReference, ftDataSet, ftOraBlob, ftOraClob, ftVariant,
    ftInterface, ftIDispatch, ftGuid, ftTimeStamp, ftFMTBcd, ftFixedWideChar, ftWideMemo,
    ftOraTimeStamp, ftOraInterval
};
static_assert(ftFixedChar == 23 && ftOraInterval == 41, "field types are reported by position");

enum TFieldKind { fkData, fkCalculated, fkLookup, fkInternalCalc, fkAggregate };

// What a data set tells its data sources and, through them, the controls and detail sets.
enum TDataEvent {
    deFieldChange, deRecordChange, deDataSetChange, deDataSetScroll, deLayoutChange,
    deUpdateRecord, deUpdateState, deCheckBrowseMode, dePropertyChange, deFieldListChange,
    deFocusControl
};

enum TLocateOption { loCaseInsensitive = 0x1, loPartialKey = 0x2 };
using TLocateOptions = int;  // TLocateOption values combined with |

// What an error handler asks the data set to do with a failed post, delete or edit.
enum TDataAction { daFail, daAbort, daRetry };

enum TIndexOption {
    ixPrimary = 0x1, ixUnique = 0x2, ixDescending = 0x4, ixCaseInsensitive = 0x8,
    ixExpression = 0x10, ixNonMaintained = 0x20
};
using TIndexOptions = int;  // TIndexOption values combined with |

// A remembered record position; it stays valid while its row exists.
struct TBookmark {
    int64_t rowId = 0;
    bool valid = false;
    bool operator==(const TBookmark&) const = default;
};
