// Moving the record-ID counter: the slow reset to a typed number and the fast reset past the
// highest ID in use through the client engine.
#include "MaintenanceFixture.h"
#include "data/QorAlias.h"
#include "data/RecordIds.h"
#include "foundation/TQueryBox.h"
#include "platform/component/TBitBtn.h"
#include "maintenance/IdCounterReset.h"
#include "tests/support/EngineSql.h"
#include "tests/support/FailingClientEngine.h"
#include <QLineEdit>

using qor::test::ClientEngineScope;
using qor::test::ClientEngineStep;
using qor::test::FailingClientEngine;
using qor::test::LogLines;
using qor::test::Script;

namespace {

class IdCounterReset : public qor::test::MaintenanceFixture {
protected:
    void SetUp() override {
        MaintenanceFixture::SetUp();
        db->ExecuteNative("INSERT INTO Person (PersonID) VALUES (900)");
        // The counter set back below the highest ID (the person moved it past 900): the next record
        // appended holds 120.
        if (qor::test::OnServer(*db)) {
            db->ExecuteNative("DELETE FROM qor_dd_drawn WHERE table_name = 'nextnumber'");
            db->ExecuteNative("UPDATE qor_dd_counters SET last_drawn = 119 WHERE table_name = 'nextnumber'");
        } else
            db->ExecuteNative("UPDATE sqlite_sequence SET seq = 119 WHERE name = 'NextNumber'");
    }
    int64_t NextCounter() { return db->NextAutoIncrement("NextNumber"); }
    int CounterRows() { return Count("SELECT count(*) FROM NextNumber"); }

    // The reset's question, answered with the text and OK, or cancelled.
    void Answer(const QString& text, bool ok = true) {
        Script().ExpectForm(
            [text, ok](QDialog& form) {
                auto& box = static_cast<TQueryBox&>(form);
                EXPECT_EQ(box.EditBox->text(), "0");
                box.EditBox->setText(text);
                (ok ? box.OkButton : box.CancelButton)->click();
            },
            "Resetting Next ID");
    }

    QORDBRichEdit log;
};

// The tool on a data folder and on a database of the run's server.
using IdCounterResetOnEngines = qor::test::OnEngines<IdCounterReset>;

TEST_P(IdCounterResetOnEngines, SlowResetMovesTheCounterToTheAnswer) {
    Answer("500");
    EXPECT_EQ(ResetNextNumber(QorPrompt, &log), 500);
    EXPECT_EQ(LogLines(log), (QStringList{"", "Resetting the autoincrement --------------------------", "",
                                          "Highest ID: 900", "Next ID was: 121", "Next ID is: 501",
                                          "** End Of Process **"}));
    EXPECT_EQ(CounterRows(), 0);
    EXPECT_EQ(NextCounter(), 501);
}

TEST_P(IdCounterResetOnEngines, SlowResetMovesOnlyByItsOwnRecordWithoutATarget) {
    struct Case {
        QorUsePrompt prompt;
        QString answer;
        bool ok;
    };
    const Case cases[] = {{QorPrompt, "500", false}, {QorNoPrompt, "500", true}, {QorPrompt, "50", true}};
    int64_t expected = 121;
    for (const Case& c : cases) {
        Answer(c.answer, c.ok);
        const int target = ResetNextNumber(c.prompt, &log);
        EXPECT_EQ(target, c.prompt == QorPrompt && c.ok ? c.answer.toInt() : 0) << qPrintable(c.answer);
        EXPECT_EQ(NextCounter(), expected);
        EXPECT_EQ(CounterRows(), 0);
        EXPECT_EQ(LogLines(log).last(), "** End Of Process **");
        ++expected;
    }
}

TEST_P(IdCounterResetOnEngines, FastResetPutsTheNextIdAboveTheHighest) {
    ClientEngineScope scope(std::make_unique<FailingClientEngine>());
    EXPECT_EQ(ResetNextNumberFast(QorNoPrompt, &log), 900);
    EXPECT_EQ(LogLines(log).mid(3), (QStringList{"Highest ID: 900", "Next ID was: 121", "** End Of Process **"}));
    EXPECT_EQ(CounterRows(), 0);
    EXPECT_GT(GetNewID(), 900);
}

// Someone stored a person at the end of the ID range by hand; the counter keeps that ID out of its
// way. Neither reset takes it as the highest ID in use: the fast one, moving the counter onto it,
// would leave no ID for any case.
TEST_P(IdCounterResetOnEngines, NeitherResetTakesARowKeptOutOfTheCountersWayAsInUse) {
    db->ExecuteNative("INSERT INTO Person (PersonID) VALUES (2147483647)");
    Answer("500", false);
    ResetNextNumber(QorPrompt, &log);
    EXPECT_TRUE(LogLines(log).contains("Highest ID: 900")) << LogLines(log).join('|').toStdString();

    log.ClearLines();
    ClientEngineScope scope(std::make_unique<FailingClientEngine>());
    EXPECT_EQ(ResetNextNumberFast(QorNoPrompt, &log), 900);
    EXPECT_EQ(LogLines(log).mid(3, 1), QStringList{"Highest ID: 900"});
    EXPECT_EQ(NextCounter(), 901);
    const int drawn = GetNewID();
    EXPECT_EQ(drawn, 901);
    auto people = OpenTable("Person", "PersonID");
    people->Insert();
    people->FieldByName("PersonID")->SetAsInteger(drawn);
    people->Post();
    EXPECT_FALSE(people->PostFailed());
    EXPECT_EQ(Count("SELECT count(*) FROM Person WHERE PersonID = 901"), 1);
}

// An engine that answers success for the write without moving the counter.
class IdleWriteClientEngine : public qor::db::DatabaseClientEngine {
public:
    int WriteRecord(TAdsTable&) override { return 0; }
};

TEST_P(IdCounterResetOnEngines, FastResetReportsACounterLeftBelowTheHighestId) {
    ClientEngineScope scope(std::make_unique<IdleWriteClientEngine>());
    Script().ExpectMessage("The next ID (121) is not above the highest ID in use (900).");
    EXPECT_EQ(ResetNextNumberFast(QorNoPrompt, &log), 900);
}

TEST_P(IdCounterResetOnEngines, FastResetLeavesTheCounterWhenAnEngineStepFails) {
    struct Case {
        ClientEngineStep step;
        QString message;
    };
    const Case cases[] = {
        {ClientEngineStep::DisableAutoInc, "Disenable autoinc failed. Call Tech support @ "},
        {ClientEngineStep::AppendRecord, "Failed to Append Record:7777"},
        {ClientEngineStep::SetLong, "Failed to Set Long:7777"},
        {ClientEngineStep::WriteRecord, "Failed to Write Record:7777"},
        {ClientEngineStep::EnableAutoInc, "Re-enable autoinc failed. Call Tech support @ "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        log.ClearLines();
        auto engine = std::make_unique<FailingClientEngine>(c.step);
        const FailingClientEngine& failing = *engine;
        ClientEngineScope scope(std::move(engine));
        Script().ExpectEngineError(c.message);
        EXPECT_EQ(ResetNextNumberFast(QorNoPrompt, &log), 0);
        EXPECT_EQ(NextCounter(), 120);
        EXPECT_EQ(CounterRows(), 0);
        EXPECT_FALSE(failing.AutoIncOff());
        EXPECT_FALSE(LogLines(log).contains("** End Of Process **"));
    }
}

TEST_P(IdCounterResetOnEngines, FastResetFailsToTheCallerWhileAnotherConnectionHoldsTheCounter) {
    QORTable other;
    other.SetAdsConnection(CreateAdsConnection(&other));
    other.SetTableName("NextNumber");
    ASSERT_TRUE(other.Open());
    EXPECT_ANY_THROW(ResetNextNumberFast(QorNoPrompt, &log));
    other.Close();
    EXPECT_EQ(NextCounter(), 120);
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Engines, IdCounterResetOnEngines, qor::test::AllEngines(), qor::test::EngineTestName);
