// The posting members of the transaction table; the run itself is qor::BookkeepingRun.
#include "records/BookkeepingRun.h"
#include "records/QORArXactionTable.h"

// Passes posting work to qor::BookkeepingRun: PostUntil and ResetPosting each build a run on this
// table that lasts for the one call, while FindBKTranslation needs no run.
void QORArXactionTable::PostUntil(TDateTime date, QORBookkeepingType type) {
    qor::BookkeepingRun(*this).PostUntil(date, type);
}

void QORArXactionTable::ResetPosting(TDateTime date) { qor::BookkeepingRun(*this).ResetPosting(date); }

bool QORArXactionTable::FindBKTranslation(QORTable* translation, int location, const QString& saleCode) {
    return qor::BookkeepingRun::FindBKTranslation(translation, location, saleCode);
}

// The CMS lines go to the run that postingRun_ points to; while it is null, these calls do nothing
// and report nothing.
void QORArXactionTable::CMSHeaderLine(QORTable* contract) {
    if (postingRun_) postingRun_->CMSHeaderLine(contract);
}

void QORArXactionTable::CMSDetailLine(const QString& account, const QString& side, Currency amount) {
    if (postingRun_) postingRun_->CMSDetailLine(account, side, amount);
}

void QORArXactionTable::CMSTotalLine(int location, TDateTime batchDate, Currency total) {
    if (postingRun_) postingRun_->CMSTotalLine(location, batchDate, total);
}
