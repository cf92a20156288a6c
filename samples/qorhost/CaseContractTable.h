#pragma once
// The at-need contract of a case as its windows store it: a write that changes the contract's
// tax settings is stored together with what follows from them (its tax lines worked out again
// and its totals), in one transaction. When they cannot be stored, neither is the row: its post
// fails as any refused post does, so that the row waits in edit with what was typed and the
// contract stays as it was, its totals those of its stored lines.
#include "records/QORArContractTable.h"
#include <QString>
#include <functional>

class CaseContractTable : public QORArContractTable {
public:
    // Runs inside the transaction before the row is written: the tax lines worked out from the
    // row's settings and the totals written into the row. An empty text when they were stored,
    // otherwise why not ("the sales tax of contract 2026-0001 could not be worked out"), which
    // the refusal of the row then gives.
    using TaxStep = std::function<QString()>;
    // Runs after a refusal has rolled the transaction back: cursors that stood on what was
    // written read the stored rows again.
    using Undone = std::function<void()>;

    explicit CaseContractTable(QObject* owner = nullptr);
    void SetTaxStep(TaxStep step, Undone undone);

protected:
    int64_t InternalPost(bool inserting, const qor::db::Row& record, const std::vector<bool>& changed) override;

private:
    bool TaxSettingsChanged() const;

    TaxStep taxStep_;
    Undone undone_;
};
