// Computed and renamed columns of a query result keep the field type of the value they show,
// also when the result has no row to look at.
#include "DataSetFixture.h"
#include "platform/db/TAdsQuery.h"
#include "platform/rtl/TDateTime.h"

using namespace qor::test;

namespace {

struct Expected {
    const char* name;
    TFieldType type;
};

class ResultTypes : public EngineDataSetFixture {
protected:
    std::unique_ptr<TAdsQuery> Open(const QString& sql) {
        auto query = std::make_unique<TAdsQuery>();
        query->SetDatabase(db);
        query->SQL().Add(sql);
        query->Open();
        return query;
    }
    static void ExpectTypes(TAdsQuery& query, std::initializer_list<Expected> fields, const QString& where) {
        for (const Expected& e : fields) {
            TField* field = query.FindField(e.name);
            ASSERT_NE(field, nullptr) << e.name << " " << where.toStdString();
            EXPECT_EQ(field->DataType(), e.type) << e.name << " " << where.toStdString();
        }
    }
};

// Written with SQLite's loose grouping (a column neither grouped nor summed) and its total(),
// which the system's own texts never use and the server refuses: on SQLite only.
class ResultTypesInTheDialect : public ResultTypes {};

TEST_P(ResultTypesInTheDialect, RenamedAndComputedColumnsKeepTheTypeOfTheirValue) {
    AddPeople();
    AddOrder(1, "2023-12-31", 10);
    AddOrder(1, "2024-01-01", 2.5);
    AddOrder(3, "2024-02-01", 7);
    // With rows and with none: the types must not depend on what the rows happen to hold.
    for (const QString& where : {QString(), QStringLiteral("where o.Total < 0")}) {
        auto query = Open("select o.OrderDate as Placed, p.BirthDate Born, sum(o.Total) as Spent, "
                          "max(o.OrderDate) as Latest, min(p.Amount) as Least, count(*) as Orders, "
                          "sum(case when o.Status = 'Open' then o.Total end) as OpenTotal, "
                          "coalesce(sum(p.Visits), 0) as Visits, total(o.Total) as AllSpent, "
                          "p.LastName as Surname "
                          "from Orders o join People p on p.ID = o.PersonID " + where +
                          " group by o.PersonID order by o.PersonID");
        ExpectTypes(*query,
                    {{"Placed", ftDate}, {"Born", ftDate}, {"Spent", ftCurrency}, {"Latest", ftDate},
                     {"Least", ftCurrency}, {"Orders", ftInteger}, {"OpenTotal", ftFloat}, {"Visits", ftInteger},
                     {"AllSpent", ftCurrency}, {"Surname", ftString}},
                    where);
    }
    auto query = Open("select o.OrderDate as Placed, sum(o.Total) as Spent, max(o.OrderDate) as Latest "
                      "from Orders o group by o.PersonID order by o.PersonID");
    EXPECT_EQ(query->FieldByName("Placed")->AsDateTime(), EncodeDate(2024, 1, 1));
    EXPECT_EQ(query->FieldByName("Latest")->AsDateTime(), EncodeDate(2024, 1, 1));
    EXPECT_EQ(query->FieldByName("Spent")->AsCurrency(), Currency::FromCents(1250));
}

// A column whose values mix whole numbers and fractions is a number with decimals, whichever
// comes first.
TEST_P(ResultTypes, MixedNumbersAreNotCutToIntegers) {
    AddPeople();
    auto query = Open("select case when ID = 1 then 0 else Amount + 0 end as Mixed from People order by ID");
    ASSERT_EQ(query->FieldByName("Mixed")->DataType(), ftFloat);
    query->Next();
    query->Next();
    EXPECT_DOUBLE_EQ(query->FieldByName("Mixed")->AsFloat(), 99.99);
}

// A renamed column of a live result is not written back to another column that has its name.
TEST_P(ResultTypes, RenamedColumnOfALiveResultIsNotTakenForTheColumnOfItsName) {
    AddPeople();
    auto query = Open("select ID, City as LastName from People where ID = 1");
    ASSERT_TRUE(query->Live());
    EXPECT_EQ(query->FieldByName("LastName")->AsString(), "Salem");
    query->Edit();
    query->FieldByName("LastName")->SetAsString("Dover");
    query->Post();
    const auto stored = db->QueryNative("SELECT LastName, City FROM People WHERE ID = 1");
    EXPECT_EQ(stored.rows.front()[0].AsString(), "Smith");
}

INSTANTIATE_TEST_SUITE_P(Engines, ResultTypes, AllEngines(), EngineTestName);
INSTANTIATE_TEST_SUITE_P(Engines, ResultTypesInTheDialect, ::testing::Values(Engine::Sqlite), EngineTestName);

}  // namespace
