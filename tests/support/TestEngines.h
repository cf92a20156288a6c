#pragma once
// The two database engines a data test runs on: a data folder (SQLite) and a database on the
// run's private server. A value-parameterised suite instantiates with AllEngines() and
// EngineTestName, so that its test names end in /Sqlite and /Postgres.
#include "platform/db/Database.h"

#include <QString>
#include <memory>
#include <gtest/gtest.h>
#include <string>

namespace qor::test {

enum class Engine { Sqlite, Postgres };

// A new, empty data folder or server database, as the text Database::Open takes: the data
// folder is folder itself (an empty folder of the test's own). The server one needs the run's server: without it this raises, so the test fails.
QString NewDataLocation(Engine engine, const QString& folder);

// A session of its own on the same data, apart from the handle the process shares, as another
// workstation or program has it.
std::unique_ptr<db::Database> SeparateSession(const QString& location);

// Whether the engine holding the database has made the index of that physical name.
bool IndexIsMade(db::Database& db, const QString& physicalName);

inline auto AllEngines() { return ::testing::Values(Engine::Sqlite, Engine::Postgres); }
// The engine a data fixture works on: the parameter of a value-parameterised test, else SQLite
// (the test programs that use a data fixture through TEST_F run on data folders).
template <class Fixture>
Engine EngineOfTest(const Fixture& fixture) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return info && info->value_param() ? fixture.GetParam() : Engine::Sqlite;
}

std::string EngineTestName(const ::testing::TestParamInfo<Engine>& info);

}  // namespace qor::test
