#include "data/HeldNotices.h"
#include "platform/db/Database.h"
#include "platform/ui/UiServices.h"
#include <QStringList>
#include <utility>

namespace qor {

namespace {

QStringList& Held() {
    static QStringList held;
    return held;
}

}  // namespace

void NoticeAfterTransaction(qor::db::Database& db, const QString& notice, bool once) {
    if (db.TransactionDepth() == 0) {
        qor::ui().ShowMessage(notice);
        return;
    }
    if (once && Held().contains(notice)) return;
    // The first notice held waits for the end of the outermost transaction, whoever began it and
    // however it ends, so that no path that ends one without calling below keeps it unsaid.
    if (Held().isEmpty())
        db.AfterOutermostTransaction([&db](qor::db::Database::TransactionEnd end) {
            TransactionOfNoticesEnded(db, end == qor::db::Database::TransactionEnd::Committed);
        });
    Held() << notice;
}

void TransactionOfNoticesEnded(qor::db::Database& db, bool committed) {
    if (db.TransactionDepth() > 0) return;
    // Taken first: a notice's dialog may start a write of its own, whose end must not tell it again.
    const QStringList told = std::exchange(Held(), QStringList());
    if (!committed) return;
    for (const QString& notice : told) qor::ui().ShowMessage(notice);
}

}  // namespace qor
