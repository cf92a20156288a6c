#include "platform/db/postgres/PgDdl.h"

#include "platform/db/EADSDatabaseError.h"
#include "platform/db/SchemaSql.h"
#include "platform/db/postgres/PgNative.h"

#include <QStringList>

namespace qor::db::postgres {

QStringList SplitTerms(const QString& terms)
{
    QStringList parts;
    QString current;
    int depth = 0;
    bool quoted = false;
    for (const QChar c : terms) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && c == u'(')
            ++depth;
        else if (!quoted && c == u')')
            --depth;
        if (!quoted && depth == 0 && c == u',') {
            parts << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    if (!current.trimmed().isEmpty())
        parts << current.trimmed();
    return parts;
}

QByteArray PgName(const QString& name)
{
    return QuoteIdentifier(FoldedName(name));
}

const FieldDef* AutoIncField(const TableDef& def)
{
    for (const FieldDef& field : def.fields) {
        if (field.type == aftAutoInc)
            return &field;
    }
    return nullptr;
}

QByteArray ColumnType(const FieldDef& field)
{
    switch (field.type) {
    case aftCiCharacter: return "citext";
    case aftLogical: return "boolean";
    case aftDate: return "date";
    case aftTime: return "time(0)";
    case aftTimestamp: return "timestamp(0)";
    case aftInteger: return "integer";
    case aftAutoInc: return "bigint";
    case aftDouble: return "double precision";
    case aftMoney: return "numeric(19,4)";
    case aftBinary: return "bytea";
    default: return "text";
    }
}

QByteArray DefaultLiteral(const FieldDef& field)
{
    const QByteArray stored = StoredDefault(field);
    if (field.type == aftLogical && !stored.isEmpty())
        return stored == "1" ? "true" : "false";
    return stored;
}

void RequireServerName(const QString& name)
{
    const qsizetype bytes = FoldedName(name).toUtf8().size();
    if (bytes > kServerNameBytes)
        throw EADSDatabaseError(QStringLiteral("The name %1 is %2 bytes long in UTF-8; the database server holds names "
                                               "of at most %3 bytes.")
                                    .arg(name)
                                    .arg(bytes)
                                    .arg(kServerNameBytes),
                                EADSDatabaseError::StructureError);
}

QByteArray ColumnDefinition(const FieldDef& field)
{
    RequireServerName(field.name);
    QByteArray sql = PgName(field.name) + ' ' + ColumnType(field);
    if (field.type == aftAutoInc)
        return sql;  // drawn by the table's counter trigger
    const QByteArray def = DefaultLiteral(field);
    if (!def.isEmpty())
        sql += " DEFAULT " + def;
    return sql;
}

QByteArray CounterName(const QString& physicalName)
{
    return QuoteLiteral(FoldedName(physicalName));
}

// The counter holds the last ID drawn, never less than the highest ID stored, so that a rebuilt
// table or one whose counter row was lost goes on past its rows.
QByteArray CounterScript(const TableDef& table, const QString& physicalName)
{
    const FieldDef* autoInc = AutoIncField(table);
    if (!autoInc)
        return "DELETE FROM qor_dd_counters WHERE table_name = " + CounterName(physicalName) + ";";
    return "INSERT INTO qor_dd_counters AS c (table_name, last_drawn) SELECT " + CounterName(physicalName)
         + ", coalesce(max(" + PgName(autoInc->name) + "), 0) FROM " + PgName(physicalName)
         + " ON CONFLICT (table_name) DO UPDATE SET last_drawn = greatest(c.last_drawn, excluded.last_drawn);";
}

namespace {

QByteArray TriggerName(const QString& physicalName, const char* purpose)
{
    return QuoteIdentifier(DerivedName(physicalName, QLatin1String(purpose), kServerNameBytes));
}

// The triggers of every form a table has had, so that a restructure replaces an older form too.
const char* const kTriggerPurposes[] = {"changed", "counter", "follow", "truncated"};

QByteArray DrawFunctionName(const QString& physicalName)
{
    return TriggerName(physicalName, "draw");
}

// The table's own draw function names its ID column, so that a row is neither turned into a
// document nor built again from one to reach it. A row without an ID draws the next; an ID given
// by the writer moves the counter past it (qor_counter_raise writes the counter row at most once
// a transaction, as a draw does).
QByteArray DrawFunctionScript(const FieldDef& autoInc, const QString& physicalName)
{
    const QByteArray id = "NEW." + PgName(autoInc.name);
    const QByteArray counter = CounterName(physicalName);
    const QByteArray setting = CounterSetting(counter);
    const QByteArray drawn = "nullif(current_setting(" + setting + ", true), '')::bigint";
    return "CREATE OR REPLACE FUNCTION " + DrawFunctionName(physicalName) + "() RETURNS trigger LANGUAGE plpgsql AS $$"
           " DECLARE drawn bigint; kept text;"
           " BEGIN"
           "  IF TG_OP = 'UPDATE' THEN"
           "   IF " + id + " <> OLD.rowid AND " + id + " > coalesce(" + drawn + ", 0) THEN"
           "    PERFORM qor_counter_raise(" + counter + ", " + id + ");"
           "   END IF;"
           "  ELSIF " + id + " IS NOT NULL THEN"
           "   IF " + id + " > coalesce(" + drawn + ", 0) THEN"
           "    PERFORM qor_counter_raise(" + counter + ", " + id + ");"
           "   END IF;"
           "  ELSE"
           "   drawn := " + drawn + " + 1;"
           "   IF drawn IS NULL THEN"
           "    drawn := qor_counter_take(" + counter + ");"
           "   ELSE"
           "    kept := set_config(" + setting + ", drawn::text, true);"  // an assignment runs without a query
           "   END IF;"
           "   " + id + " := drawn;"
           "  END IF;"
           "  NEW.rowid := " + id + ";"
           "  RETURN NEW;"
           " END $$;";
}

}  // namespace

// Other sessions learn of a change from one notification a transaction: the row trigger runs
// until the transaction has sent it. Statement triggers are kept off inserts, updates and
// deletes, since each statement of a transaction runs inside a savepoint of its own and the
// server's cost of a statement trigger there outweighs the insert itself.
QByteArray TableTriggersAndGrants(const TableDef& table, const QString& physicalName)
{
    const QByteArray name = PgName(physicalName);
    QByteArray sql = "CREATE TRIGGER " + TriggerName(physicalName, "changed") + " AFTER INSERT OR UPDATE OR DELETE ON "
                   + name + " FOR EACH ROW WHEN (" + NotifiedTest() + ") EXECUTE FUNCTION qor_rows_changed();";
    sql += "CREATE TRIGGER " + TriggerName(physicalName, "truncated") + " AFTER TRUNCATE ON " + name
         + " FOR EACH STATEMENT EXECUTE FUNCTION qor_rows_changed();";
    if (const FieldDef* autoInc = AutoIncField(table)) {
        // The row id is the ID, as in a data folder.
        sql += DrawFunctionScript(*autoInc, physicalName);
        sql += "CREATE TRIGGER " + TriggerName(physicalName, "counter") + " BEFORE INSERT OR UPDATE OF "
             + PgName(autoInc->name) + " ON " + name + " FOR EACH ROW EXECUTE FUNCTION "
             + DrawFunctionName(physicalName) + "();";
    }
    sql += CounterScript(table, physicalName);
    sql += "GRANT SELECT, INSERT, UPDATE, DELETE ON " + name + " TO PUBLIC;";
    sql += "GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA public TO PUBLIC;";
    return sql;
}

QByteArray DropTableTriggersScript(const QString& physicalName)
{
    QByteArray sql;
    for (const char* purpose : kTriggerPurposes)
        sql += "DROP TRIGGER IF EXISTS " + TriggerName(physicalName, purpose) + " ON " + PgName(physicalName) + ";";
    return sql + "DROP FUNCTION IF EXISTS " + DrawFunctionName(physicalName) + "();";
}

QByteArray CreateTableScript(const TableDef& table, const QString& physicalName)
{
    RequireServerName(physicalName);
    QByteArray sql = "CREATE TABLE " + PgName(physicalName)
                   + " (rowid bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY";
    for (const FieldDef& field : table.fields)
        sql += ", " + ColumnDefinition(field);
    sql += ");";
    return sql + TableTriggersAndGrants(table, physicalName);
}

QByteArray PhysicalIndexName(const QString& table, const QString& index)
{
    return qor::db::PhysicalIndexName(table, index, kServerNameBytes);
}

// The same key terms the cursors order by, so that the index serves their walks; an expression
// stands in brackets of its own, as the server asks of index keys.
std::optional<QByteArray> CreateIndexSql(const TableDef& table, const IndexDef& index)
{
    if (!IndexKeyTerms(table, index))
        return std::nullopt;
    // Nulls stand where the cursors' order puts them (see NativeToServer); a key that is not
    // unique ends in the row id, as the cursors' order does.
    QStringList keys;
    for (QString term : SplitTerms(IndexOrderTerms(table, index))) {
        const bool descending = term.endsWith(QLatin1String(" DESC"));
        if (descending)
            term.chop(5);
        const QString server = NativeToServer(term);
        keys << (server.startsWith(u'"') && !server.contains(u' ') ? server : u'(' + server + u')')
                    + (descending ? QStringLiteral(" DESC NULLS LAST") : QStringLiteral(" NULLS FIRST"));
    }
    if (!index.unique)
        keys << (index.descending ? QStringLiteral("rowid DESC") : QStringLiteral("rowid"));
    return QByteArray("CREATE ") + (index.unique ? "UNIQUE " : "") + "INDEX " + PhysicalIndexName(table.name, index.name)
         + " ON " + PgName(table.name) + " (" + keys.join(QLatin1String(", ")).toUtf8() + ")";
}

// An ID is drawn inside the inserting transaction: its first draw of a table updates the table's
// counter row, which stays locked until commit, so that another session's draw waits and then goes
// on from what was committed; a rollback gives the IDs back, as a data folder's counter does, and
// no two sessions get the same ID. The further draws of the transaction count on in a setting local
// to it (CounterSetting), and the counter row is written once more at commit, by a deferred trigger
// on the counter table: the server keeps every version of a row a transaction writes until it
// ends, so writing the counter row for each of many inserts would cost ever more per row. A failed
// statement undone to its savepoint takes its draws and its setting with it. An ID given by the
// writer moves the counter past it.
//
// Only the owner of the catalogue (the administrator) writes the counter table: the data role
// moves a counter through these functions alone, which run as their owner with a fixed search
// path and only ever move it forward, so that no role but the administrator can make it hand an
// ID out twice.
QByteArray SupportFunctionsScript()
{
    return "CREATE OR REPLACE FUNCTION qor_rows_changed() RETURNS trigger LANGUAGE plpgsql AS $$"
           " BEGIN PERFORM pg_notify('qor_data', ''); PERFORM set_config(" + NotifiedSetting() + ", '1', true);"
           " RETURN NULL; END $$;"
           // The first draw of a transaction.
           "CREATE OR REPLACE FUNCTION qor_counter_take(counted text) RETURNS bigint LANGUAGE plpgsql"
           " SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$"
           " DECLARE id bigint;"
           " BEGIN"
           "  UPDATE public.qor_dd_counters SET last_drawn = last_drawn + 1 WHERE table_name = counted"
           "   RETURNING last_drawn INTO id;"
           "  IF NOT FOUND THEN"
           "   RAISE EXCEPTION 'The table % has no counter.', counted;"
           "  END IF;"
           "  PERFORM set_config(" + CounterSetting("counted") + ", id::text, true);"
           "  RETURN id;"
           " END $$;"
           // A counter stands at least at top afterwards; one that stands there already is neither
           // written nor locked, so that other sessions' draws need not wait for this transaction.
           "CREATE OR REPLACE FUNCTION qor_counter_raise(counted text, top bigint) RETURNS void LANGUAGE plpgsql"
           " SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$"
           " DECLARE drawn bigint := nullif(current_setting(" + CounterSetting("counted") + ", true), '')::bigint;"
           " BEGIN"
           "  IF top IS NULL OR top <= drawn THEN"
           "   RETURN;"
           "  ELSIF drawn IS NOT NULL THEN"
           "   PERFORM set_config(" + CounterSetting("counted") + ", top::text, true);"
           "  ELSE"
           "   UPDATE public.qor_dd_counters SET last_drawn = top WHERE table_name = counted AND last_drawn < top;"
           "   IF FOUND THEN"
           "    PERFORM set_config(" + CounterSetting("counted") + ", top::text, true);"
           "   END IF;"
           "  END IF;"
           " END $$;"
           // At commit: the counter row takes the last ID the transaction drew.
           "CREATE OR REPLACE FUNCTION qor_counter_settle() RETURNS trigger LANGUAGE plpgsql"
           " SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$"
           " DECLARE drawn bigint := nullif(current_setting(" + CounterSetting("NEW.table_name") + ", true), '')::bigint;"
           " BEGIN"
           "  IF drawn IS NOT NULL THEN"
           "   UPDATE public.qor_dd_counters SET last_drawn = drawn WHERE table_name = NEW.table_name AND last_drawn < drawn;"
           "  END IF;"
           "  RETURN NULL;"
           " END $$;"
           "DROP TRIGGER IF EXISTS qor_counter_settle ON qor_dd_counters;"
           "CREATE CONSTRAINT TRIGGER qor_counter_settle AFTER UPDATE ON qor_dd_counters DEFERRABLE INITIALLY DEFERRED"
           " FOR EACH ROW EXECUTE FUNCTION qor_counter_settle();"
           // The draw and follow functions of the tables made before each table had a draw function
           // of its own; such a table takes its own form when the administrator opens the data set.
           "CREATE OR REPLACE FUNCTION qor_counter_draw() RETURNS trigger LANGUAGE plpgsql AS $$"
           " DECLARE id bigint := (to_jsonb(NEW) ->> TG_ARGV[0])::bigint;"
           " BEGIN"
           "  IF id IS NULL AND TG_OP = 'INSERT' THEN"
           "   id := nullif(current_setting(" + CounterSetting("TG_TABLE_NAME") + ", true), '')::bigint + 1;"
           "   IF id IS NULL THEN"
           "    id := qor_counter_take(TG_TABLE_NAME);"
           "   ELSE"
           "    PERFORM set_config(" + CounterSetting("TG_TABLE_NAME") + ", id::text, true);"
           "   END IF;"
           "   NEW := jsonb_populate_record(NEW, jsonb_build_object(TG_ARGV[0], id));"
           "  ELSIF TG_OP = 'UPDATE' AND id <> OLD.rowid THEN"
           "   PERFORM qor_counter_raise(TG_TABLE_NAME, id);"
           "  END IF;"
           "  NEW.rowid := id;"
           "  RETURN NEW;"
           " END $$;"
           "CREATE OR REPLACE FUNCTION qor_counter_follows() RETURNS trigger LANGUAGE plpgsql AS $$"
           " BEGIN"
           "  PERFORM qor_counter_raise(TG_TABLE_NAME, (SELECT max(rowid) FROM added));"
           "  RETURN NULL;"
           " END $$;";
}

QByteArray NotifiedSetting()
{
    return "'qor.notified'";
}

QByteArray NotifiedTest()
{
    return "current_setting(" + NotifiedSetting() + ", true) IS DISTINCT FROM '1'";
}

// The name of the setting that holds the last ID the transaction drew for a table, from an SQL
// expression that gives the table's counter name.
QByteArray CounterSetting(const QByteArray& counterName)
{
    return "'qor.drawn_' || md5(" + counterName + ")";
}

}  // namespace qor::db::postgres
