/*
 * Two independent switches turn a contract type into data-file names through AsDataFile, holding
 * no state.
 */
#include "records/ContractTypes.h"
#include "data/Datafiles.h"

QString ContractTableName(QORContractType type) {
    switch (type) {
    case IsAtneed: return AsDataFile("Atneed");
    case IsPreneed: return AsDataFile("Preneed");
    case IsStdService: return AsDataFile("StdService");
    default: return QString();
    }
}

// IsStockNumber is answered only here: it yields "Stock", while ContractTableName returns an empty
// name for it.
QString XactionTableName(QORContractType type) {
    switch (type) {
    case IsAtneed: return AsDataFile("AnXactions");
    case IsPreneed: return AsDataFile("PnXactions");
    case IsStdService: return AsDataFile("StdXactions");
    case IsStockNumber: return AsDataFile("Stock");
    default: return QString();
    }
}
