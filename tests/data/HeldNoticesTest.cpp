// Notices held while a transaction is open: told once the outermost transaction commits, however
// it was begun and ended (here the database's own transactions, which call nothing of the
// notices), and forgotten when it is rolled back.
#include "data/HeldNotices.h"
#include "platform/db/Database.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TempFolder.h"
#include <QDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

TEST(HeldNotices, AreToldOnceTheOutermostTransactionCommits) {
    qor::test::TempFolder folder;
    QDir().mkpath(folder.File("data"));
    const auto db = qor::db::Database::Open(folder.File("data"), std::vector<qor::db::TableDef>{});
    const struct {
        const char* name;
        bool nested;
        bool commit;
    } cases[] = {{"committed", false, true}, {"rolled back", false, false}, {"inside another, committed", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qor::test::Script().Reset();
        {
            std::optional<qor::db::Transaction> outer;
            if (c.nested) outer.emplace(*db);
            qor::db::Transaction unit(*db);
            qor::NoticeAfterTransaction(*db, "Held until the commit.", true);
            qor::NoticeAfterTransaction(*db, "Held until the commit.", true);  // one notice for the save
            if (c.commit && !outer) qor::test::Script().ExpectMessage("Held until the commit.");
            if (c.commit) unit.Commit();
            EXPECT_EQ(qor::test::Script().Shown().size(), c.commit && !outer ? 1u : 0u);
            if (outer) {
                qor::test::Script().ExpectMessage("Held until the commit.");
                outer->Commit();
            }
        }
        EXPECT_EQ(qor::test::Script().Shown().size(), c.commit ? 1u : 0u);
    }
}

}  // namespace
