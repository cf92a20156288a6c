/*
 * Moves a table's name between two maps: Made puts it among the live, SessionLost shifts the live
 * ones to the lost, and Drop takes it out of either. Kept and LossRead find a statement's tables
 * by searching its lower-cased text with NamesTable.
 */
#include "platform/db/postgres/PgSessionTables.h"

namespace qor::db::postgres {
namespace {

bool NameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$' || static_cast<unsigned char>(c) >= 0x80;
}

}  // namespace

bool NamesTable(const QByteArray& lowerText, const QByteArray& name)
{
    // A hit inside a longer name is passed over and the search goes on: for q1 in "q10, q1", the
    // hit at 0 fails on the 0 after it, the one at 5 counts.
    for (qsizetype at = lowerText.indexOf(name); at >= 0; at = lowerText.indexOf(name, at + 1)) {
        const qsizetype end = at + name.size();
        if ((at == 0 || !NameCharacter(lowerText[at - 1])) && (end == lowerText.size() || !NameCharacter(lowerText[end])))
            return true;
    }
    return false;
}

void PgSessionTables::Made(const QByteArray& name)
{
    live_.insert(name, {});
    lost_.remove(name);
}

PgSessionTables::Dropped PgSessionTables::Drop(const QByteArray& name)
{
    if (lost_.remove(name) > 0)
        return {};
    const auto found = live_.find(name);
    // A name in neither map still counts as on the server, with no statements to let go.
    if (found == live_.end())
        return {true, {}};
    Dropped dropped{true, std::move(*found)};
    live_.erase(found);
    return dropped;
}

void PgSessionTables::Kept(const QByteArray& text)
{
    if (live_.isEmpty())
        return;
    const QByteArray lower = text.toLower();
    for (auto table = live_.begin(); table != live_.end(); ++table) {
        if (NamesTable(lower, table.key()))
            table->push_back(text);
    }
}

void PgSessionTables::SessionLost(uint64_t loss)
{
    // Tables lost earlier keep their own loss.
    for (auto table = live_.cbegin(); table != live_.cend(); ++table)
        lost_.insert(table.key(), loss);
    live_.clear();
}

uint64_t PgSessionTables::LossRead(const QByteArray& sql) const
{
    if (lost_.isEmpty())
        return 0;
    const QByteArray lower = sql.toLower();
    for (auto table = lost_.cbegin(); table != lost_.cend(); ++table) {
        if (NamesTable(lower, table.key()))
            return table.value();
    }
    return 0;
}

}  // namespace qor::db::postgres
