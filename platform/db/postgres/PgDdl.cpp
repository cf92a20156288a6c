#include "platform/db/postgres/PgDdl.h"

#include "platform/db/EADSDatabaseError.h"
#include "platform/db/IdRange.h"
#include "platform/db/SchemaSql.h"
#include "platform/db/postgres/PgNative.h"
#include "platform/db/postgres/PgSessionSettings.h"
#include "platform/db/schema/IdCounter.h"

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
    if (EngineDrawsValue(field))
        return "replace(gen_random_uuid()::text, '-', '')";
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
// table or one whose counter row was lost goes on past its rows. A table without a counter keeps
// no draws either.
QByteArray CounterScript(const TableDef& table, const QString& physicalName)
{
    const FieldDef* autoInc = AutoIncField(table);
    const QByteArray counter = CounterName(physicalName);
    if (!autoInc)
        return "DELETE FROM qor_dd_counters WHERE table_name = " + counter + ";DELETE FROM qor_dd_drawn WHERE table_name = "
             + counter + ";";
    return "INSERT INTO qor_dd_counters AS c (table_name, last_drawn) SELECT " + counter
         + ", coalesce(max(" + PgName(autoInc->name) + "), 0) FROM " + PgName(physicalName)
         + " ON CONFLICT (table_name) DO UPDATE SET last_drawn = greatest(c.last_drawn, excluded.last_drawn);";
}

namespace {

QByteArray TriggerName(const QString& physicalName, const char* purpose)
{
    return QuoteIdentifier(DerivedName(physicalName, QLatin1String(purpose), kServerNameBytes));
}

// The triggers of every form a table has had, so that a restructure replaces an older form too.
const char* const kTriggerPurposes[] = {"changed", "counter", "follow", "news", "newsall", "rowid", "served", "truncated"};

QByteArray DrawFunctionName(const QString& physicalName)
{
    return TriggerName(physicalName, "draw");
}

bool IsIdCounterTable(const QString& physicalName)
{
    return physicalName.compare(IdCounterTable(), Qt::CaseInsensitive) == 0;
}

// The table's own draw function names its ID column, so that a row is neither turned into a
// document nor built again from one to reach it. A row without an ID draws the next; an ID given
// by the writer moves the counter past it, but for the ID counter's own table, where it does so
// only within the counter's reach, as a row of a table the counter serves does (qor_counter_hold):
// one row there must not use up the IDs of every workstation. The row id is the ID whatever a
// writer sets it to, so that no row stands in the way of a later draw. The functions are named
// with their schema, so that a session's search path cannot put others in their place.
QByteArray DrawFunctionScript(const FieldDef& autoInc, const QString& physicalName)
{
    const QByteArray id = "NEW." + PgName(autoInc.name);
    const QByteArray counter = CounterName(physicalName);
    const QByteArray given = QByteArray("public.") + (IsIdCounterTable(physicalName) ? "qor_counter_hold" : "qor_counter_raise")
                           + "(" + counter + ", " + id + ");";
    return "CREATE OR REPLACE FUNCTION " + DrawFunctionName(physicalName) + "() RETURNS trigger LANGUAGE plpgsql AS $$"
           " BEGIN"
           "  IF TG_OP = 'UPDATE' THEN"
           "   IF " + id + " <> OLD.rowid THEN"
           "    PERFORM " + given +
           "   END IF;"
           "  ELSIF " + id + " IS NOT NULL THEN"
           "   PERFORM " + given +
           "  ELSE"
           "   " + id + " := public.qor_counter_take(" + counter + ");"
           "  END IF;"
           "  NEW.rowid := " + id + ";"
           "  RETURN NEW;"
           " END $$;";
}

// A row id the table's identity has not handed out yet would meet a later insert that draws it.
// Only a role that may move the identity (the administrator, a restore) stores one, and moves the
// identity past it; any other role is refused (qor_rowid_given). The guard is asked only for such
// a row id, so that an insert that draws the next one costs no call; for that test the other roles
// may read where the identity stands, and nothing more. The identity is moved past the rows the
// table holds already, so that a table of an older form that holds such rows takes inserts again.
QByteArray RowIdGuardScript(const QString& physicalName)
{
    const QByteArray table = QuoteLiteral(QString::fromUtf8(PgName(physicalName)));
    const QByteArray trigger = QuoteLiteral(QString::fromUtf8(TriggerName(physicalName, "rowid")));
    return "DO $qor$ DECLARE identity oid := pg_catalog.pg_get_serial_sequence(" + table + ", 'rowid')::regclass::oid;"
           " top bigint;"
           " BEGIN"
           "  EXECUTE 'SELECT max(rowid) FROM ' || " + table + " INTO top;"
           "  IF top > coalesce(pg_catalog.pg_sequence_last_value(identity), 0) THEN"
           "   PERFORM pg_catalog.setval(identity, top);"
           "  END IF;"
           "  EXECUTE 'GRANT SELECT ON SEQUENCE ' || identity::regclass || ' TO PUBLIC';"
           "  EXECUTE 'CREATE TRIGGER ' || " + trigger + " || ' BEFORE INSERT OR UPDATE OF rowid ON ' || " + table
         + "   || ' FOR EACH ROW WHEN (NEW.rowid > coalesce(pg_catalog.pg_sequence_last_value(' || identity"
           "   || '::regclass), 0)) EXECUTE FUNCTION public.qor_rowid_given(' || identity || ')';"
           " END $qor$;";
}

// The ID a text of digits holds, as the ID counter counts it; NULL for any other text.
QByteArray TextId(const QByteArray& value)
{
    return "(CASE WHEN " + value + "::text ~ '^[0-9]{1,12}$' THEN " + value + "::text::bigint END)";
}

// The ID a field the ID counter serves holds, as the counter counts it: the number, or a contract
// ID's text of digits; NULL for any other text.
QByteArray ServedId(const FieldDef& field, const QByteArray& value)
{
    return field.type == aftInteger ? value : TextId(value);
}

// The highest of the IDs (id, an expression on the rows of table) that the ID counter goes past:
// not one past the largest ID a workstation holds, nor one it keeps out of its way.
QByteArray HighestCountedId(const QByteArray& id, const QByteArray& table)
{
    return "SELECT max(id) FROM (SELECT " + id + " AS id FROM " + table + ") s WHERE id <= "
         + QByteArray::number(kLargestId) + " AND NOT EXISTS (SELECT 1 FROM public.qor_dd_ahead a WHERE a.table_name = "
         + CounterName(IdCounterTable()) + " AND a.id = s.id)";
}

// A row stored with an ID the ID counter has not handed out yet (by any role, also through COPY,
// an update or ON CONFLICT) moves the counter to it, or, further ahead than the counter's reach,
// is kept out of its way (see qor_counter_hold): so the counter never hands out an ID a row holds,
// and no row, however far ahead, uses up the IDs of the others. The trigger is asked only for such
// an ID, so that an insert with an ID drawn costs no call. The rows the table holds already count
// too, so that a data set of an older form that holds such rows takes cases again.
QByteArray ServedIdScript(const FieldDef& served, const QString& physicalName)
{
    const QByteArray column = PgName(served.name);
    return "CREATE TRIGGER " + TriggerName(physicalName, "served") + " BEFORE INSERT OR UPDATE OF " + column + " ON "
         + PgName(physicalName) + " FOR EACH ROW WHEN (" + ServedId(served, "NEW." + column)
         + " > public.qor_counter_last(" + CounterName(IdCounterTable()) + ")) EXECUTE FUNCTION public.qor_counter_served("
         + CounterName(IdCounterTable()) + ", " + QuoteLiteral(FoldedName(served.name)) + ");"
         + "SELECT public.qor_counter_past_served();";
}

}  // namespace

// Statement triggers are kept off inserts, updates and deletes, since each statement of a
// transaction runs inside a savepoint of its own and the server's cost of a statement trigger there
// outweighs the insert itself: the record of the tables a transaction wrote (see ChangeLogScript)
// is kept by a row trigger, which costs a look at one key once the record is there.
QByteArray TableTriggersAndGrants(const TableDef& table, const QString& physicalName)
{
    const QByteArray name = PgName(physicalName);
    QByteArray sql = "CREATE TRIGGER " + TriggerName(physicalName, "news") + " BEFORE INSERT OR UPDATE OR DELETE ON " + name
                   + " FOR EACH ROW EXECUTE FUNCTION public.qor_table_changed();"
                   + "CREATE TRIGGER " + TriggerName(physicalName, "newsall") + " BEFORE TRUNCATE ON " + name
                   + " FOR EACH STATEMENT EXECUTE FUNCTION public.qor_table_changed();";
    if (const FieldDef* autoInc = AutoIncField(table)) {
        // The row id is the ID, as in a data folder.
        sql += DrawFunctionScript(*autoInc, physicalName);
        sql += "CREATE TRIGGER " + TriggerName(physicalName, "counter") + " BEFORE INSERT OR UPDATE OF "
             + PgName(autoInc->name) + ", rowid ON " + name + " FOR EACH ROW EXECUTE FUNCTION "
             + DrawFunctionName(physicalName) + "();";
    } else {
        sql += RowIdGuardScript(physicalName);
    }
    sql += CounterScript(table, physicalName);
    if (const FieldDef* served = IdCounterServedField(table))
        sql += ServedIdScript(*served, physicalName);
    else if (IsIdCounterTable(physicalName))
        sql += "SELECT public.qor_counter_past_served();";  // a counter made again goes on past the IDs stored
    sql += "GRANT SELECT, INSERT, UPDATE, DELETE ON " + name + " TO PUBLIC;";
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

namespace {

QByteArray Largest()
{
    return QByteArray::number(kLargestId);
}

QByteArray Reach()
{
    return QByteArray::number(kIdCounterReach);
}

// The table as the dictionary names it, for the messages about the table its server's name names.
QByteArray ShownTable(const QByteArray& name)
{
    return "coalesce((SELECT t.name::text FROM public.qor_dd_tables t WHERE lower(t.name::text) = " + name + "), " + name
         + ")";
}

// The table as the dictionary names it, for the messages of the counter of counted.
QByteArray Shown()
{
    return ShownTable("counted");
}

QByteArray RowIdRefused()
{
    return QuoteLiteral(QStringLiteral("A row of the table %s cannot take the row ID %s: the server gives the row IDs, "
                                       "and it has not given that one yet."));
}

QByteArray UsedUp()
{
    return QuoteLiteral(IdsUsedUpMessage(QStringLiteral("%s")));
}

QByteArray PastLargest()
{
    return QuoteLiteral(IdPastLargestMessage(QStringLiteral("%s")));
}

// Each statement of a transaction that reads committed work sees every draw committed before it;
// one that keeps the snapshot it began with does not, and would hand out again an ID drawn since.
QByteArray OldSnapshotDraw()
{
    return QuoteLiteral(QStringLiteral("An ID of the table %s is drawn only in a transaction at the isolation level "
                                       "READ COMMITTED, not at %s, which may not see the IDs drawn since it began."));
}

// The tables and fields the ID counter serves, as (table, field) pairs of the server's names, and
// the type codes of the fields it counts.
QByteArray ServedPairs()
{
    QByteArray pairs;
    for (const auto& [table, field] : IdCounterServedFields())
        pairs += (pairs.isEmpty() ? "" : ", ") + QByteArray("(") + QuoteLiteral(FoldedName(table)) + ", "
               + QuoteLiteral(FoldedName(field)) + ")";
    return pairs;
}

// The settings under which a function's statements read a table only by walking its index in order.
QByteArray IndexWalkOnly()
{
    return " SET enable_seqscan = off SET enable_bitmapscan = off SET enable_sort = off";
}

QByteArray ServedTypes()
{
    return QByteArray::number(aftInteger) + ", " + QByteArray::number(aftCharacter) + ", "
         + QByteArray::number(aftCiCharacter);
}

// The record's rows go by the server's snapshots, never by the oldest transaction still running,
// so that a session left open in a transaction keeps only its own rows. A prune takes a snapshot
// at most once a minute (qor_dd_news_marks); the newest one ten minutes old that sees ended every
// transaction the floor sees ended becomes the floor, and the rows of every transaction that had
// ended when it was taken go. A workstation whose last snapshot does not see all of those ended
// takes every table as changed: as no floor sees less than the one before it, the newest answers
// for every floor the workstation did not see. The rows go in batches of a bounded size along the
// record's key, each prune going on from where the last stopped (swept), so that no read pays for
// a large record and none walks again over the rows an earlier batch deleted; below swept, only
// the rows of transactions running at the floor are left, and they go once a later floor sees them
// ended, and those another prune held (held, below).
//
// A mark is a snapshot the server takes as the prune runs, stamped with the server's clock then:
// a transaction that reads one snapshot throughout (which a session may import from another left
// open for long) marks, moves and sweeps nothing, and when the caller's transaction began counts
// for nothing; a mark that does not see what the floor sees never becomes the floor.
//
// A prune runs in its caller's transaction, which the data role may keep open as long as it
// likes: so no prune waits for another, nor needs what another holds. The floor and the sweep's
// progress are rows added (qor_dd_news_sweep, the newest counts), never one row written again, and
// a prune deletes only the rows it could lock at once: one held up leaves its rows to the others,
// and its own floor counts only once it committed with its deletions. The transactions whose rows
// it left because another prune held them (which may yet undo its deletions) are kept in a table
// of their own (qor_dd_news_held), one row each, and each prune after tries a batch of them again
// along their key, from where the last batch stopped (held_from), deleting the rows of those it
// took: so a prune reads and writes no more of the list than the batch it tries, however long the
// list grew while a prune was held open, and the list drains batch by batch once it ends. A row of
// the list is written only by the prune that adds or takes it, and one another prune holds is left
// to it, so that no prune waits there either.
QByteArray NewsPruneScript()
{
    const QByteArray locked = " FOR UPDATE SKIP LOCKED";
    const QByteArray batch = QByteArray::number(kNewsPrunedAtOnce);
    return "CREATE TABLE IF NOT EXISTS qor_dd_news_floor (floor xid8 NOT NULL, next_floor xid8 NOT NULL,"
           " moved timestamptz NOT NULL);"
           "DELETE FROM qor_dd_news_floor;"
           "INSERT INTO qor_dd_news_floor VALUES ('18446744073709551615', '18446744073709551615', 'infinity');"
           "REVOKE ALL ON qor_dd_news_floor FROM PUBLIC;"
           "GRANT SELECT ON qor_dd_news_floor TO PUBLIC;"
           "CREATE TABLE IF NOT EXISTS qor_dd_news_marks (taken timestamptz NOT NULL, seen pg_snapshot NOT NULL);"
           "CREATE INDEX IF NOT EXISTS qor_dd_news_marks_taken ON qor_dd_news_marks (taken);"
           "REVOKE ALL ON qor_dd_news_marks FROM PUBLIC;"
           // The first floor sees no transaction ended, so that nothing goes before the first ten minutes.
           "CREATE TABLE IF NOT EXISTS qor_dd_news_sweep (taken timestamptz NOT NULL, floor pg_snapshot NOT NULL,"
           " swept xid8 NOT NULL);"
           "ALTER TABLE qor_dd_news_sweep ADD COLUMN IF NOT EXISTS held xid8[] NOT NULL DEFAULT '{}',"
           " ADD COLUMN IF NOT EXISTS step bigint NOT NULL DEFAULT 0,"
           " ADD COLUMN IF NOT EXISTS held_from xid8 NOT NULL DEFAULT '0';"
           "CREATE INDEX IF NOT EXISTS qor_dd_news_sweep_taken ON qor_dd_news_sweep (taken, swept);"
           "INSERT INTO qor_dd_news_sweep SELECT '-infinity', '1:1:', '0' WHERE NOT EXISTS (SELECT 1 FROM qor_dd_news_sweep);"
           "CREATE TABLE IF NOT EXISTS qor_dd_news_held (xid xid8 NOT NULL);"
           "CREATE INDEX IF NOT EXISTS qor_dd_news_held_xid ON qor_dd_news_held (xid);"
           "REVOKE ALL ON qor_dd_news_held FROM PUBLIC;"
           // What a prune of an older form left below swept when another undid its deletions, and
           // the list an older sweep kept in its row.
           "INSERT INTO qor_dd_news_held (xid) SELECT DISTINCT x FROM"
           " (SELECT * FROM qor_dd_news_sweep ORDER BY taken DESC, swept DESC, step DESC LIMIT 1) s,"
           " LATERAL (SELECT unnest(s.held) UNION SELECT c.xid FROM qor_dd_changes c WHERE c.xid < s.swept"
           "  AND pg_visible_in_snapshot(c.xid, s.floor) AND c.xid <> ALL (ARRAY(SELECT pg_snapshot_xip(s.floor)))) l(x)"
           " WHERE NOT EXISTS (SELECT 1 FROM qor_dd_news_held h WHERE h.xid = l.x);"
           "INSERT INTO qor_dd_news_sweep (taken, floor, swept, step)"
           " SELECT s.taken, s.floor, s.swept, s.step + 1"
           " FROM (SELECT * FROM qor_dd_news_sweep ORDER BY taken DESC, swept DESC, step DESC LIMIT 1) s"
           " WHERE cardinality(s.held) > 0;"
           "REVOKE ALL ON qor_dd_news_sweep FROM PUBLIC;"
           "GRANT SELECT ON qor_dd_news_sweep TO PUBLIC;"
           // Deletes those of the rows (candidates) whose transactions the floor (seen) sees ended
           // that it can lock at once; answers the transactions of those it could not.
           "CREATE OR REPLACE FUNCTION qor_news_take(candidates tid[], seen pg_snapshot) RETURNS xid8[] LANGUAGE plpgsql"
           " SET search_path = pg_catalog, pg_temp AS $$"
           " DECLARE gone bigint;"
           " BEGIN"
           "  DELETE FROM public.qor_dd_changes WHERE ctid = ANY (ARRAY(SELECT c.ctid FROM public.qor_dd_changes c"
           "   WHERE c.ctid = ANY (candidates) AND pg_visible_in_snapshot(c.xid, seen)" + locked + "));"
           "  GET DIAGNOSTICS gone = ROW_COUNT;"
           "  IF gone = cardinality(candidates) THEN RETURN '{}'; END IF;"
           "  RETURN ARRAY(SELECT DISTINCT c.xid FROM public.qor_dd_changes c WHERE c.ctid = ANY (candidates)"
           "   AND pg_visible_in_snapshot(c.xid, seen));"
           " END $$;"
           "REVOKE ALL ON FUNCTION qor_news_take(tid[], pg_snapshot) FROM PUBLIC;"
           // The transactions (held) whose rows another prune holds go on the list, each once.
           "CREATE OR REPLACE FUNCTION qor_news_hold(held xid8[]) RETURNS void LANGUAGE sql"
           " SET search_path = pg_catalog, pg_temp AS $$"
           " INSERT INTO public.qor_dd_news_held (xid) SELECT DISTINCT x FROM unnest(held) x"
           "  WHERE NOT EXISTS (SELECT 1 FROM public.qor_dd_news_held h WHERE h.xid = x)"
           " $$;"
           "REVOKE ALL ON FUNCTION qor_news_hold(xid8[]) FROM PUBLIC;"
           // The form that moved the floor to the oldest transaction running, which returned nothing.
           "DROP FUNCTION IF EXISTS qor_news_prune();"
           // True where rows are left for the next prune to take at once.
           "CREATE FUNCTION qor_news_prune() RETURNS boolean LANGUAGE plpgsql"
           " SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$"
           " DECLARE state record; due record; upto xid8; reached xid8; moved boolean := false;"
           "  retried xid8[]; wrapped xid8[]; kept xid8[]; next_from xid8;"
           " BEGIN"
           "  IF current_setting('transaction_isolation') NOT IN ('read committed', 'read uncommitted') THEN"
           "   RETURN false;"
           "  END IF;"
           "  SELECT s.taken, s.floor, s.swept, s.held_from, s.step INTO state FROM public.qor_dd_news_sweep s"
           "   ORDER BY s.taken DESC, s.swept DESC, s.step DESC LIMIT 1;"
           "  IF NOT EXISTS (SELECT 1 FROM public.qor_dd_news_marks WHERE taken > clock_timestamp() - interval '1 minute') THEN"
           "   INSERT INTO public.qor_dd_news_marks (taken, seen) VALUES (clock_timestamp(), pg_current_snapshot());"
           "  END IF;"
           "  IF state.swept >= pg_snapshot_xmax(state.floor) THEN"
           "   SELECT m.taken, m.seen INTO due FROM public.qor_dd_news_marks m"
           "    WHERE m.taken <= clock_timestamp() - interval '10 minutes' AND m.taken > state.taken"
           "    AND pg_snapshot_xmax(m.seen) >= pg_snapshot_xmax(state.floor)"
           "    AND NOT EXISTS (SELECT 1 FROM pg_snapshot_xip(m.seen) x WHERE pg_visible_in_snapshot(x, state.floor))"
           "    ORDER BY m.taken DESC LIMIT 1;"
           "   IF FOUND THEN"
           "    PERFORM public.qor_news_hold(public.qor_news_take(ARRAY(SELECT c.ctid FROM public.qor_dd_changes c"
           "     WHERE c.xid = ANY (ARRAY(SELECT pg_snapshot_xip(state.floor))) AND pg_visible_in_snapshot(c.xid, due.seen)),"
           "     due.seen));"
           "    DELETE FROM public.qor_dd_news_marks WHERE ctid = ANY (ARRAY(SELECT m.ctid FROM public.qor_dd_news_marks m"
           "     WHERE m.taken <= due.taken" + locked + "));"
           "    state.taken := due.taken;"
           "    state.floor := due.seen;"
           "    moved := true;"
           "   END IF;"
           "  END IF;"
           // A batch of the list from where the last stopped, on from its start where it reaches
           // the end; the next goes on after it, or from the start where it took in the whole list.
           "  retried := ARRAY(SELECT h.xid FROM public.qor_dd_news_held h WHERE h.xid >= state.held_from"
           "   ORDER BY h.xid LIMIT " + batch + ");"
           "  next_from := CASE WHEN cardinality(retried) < " + batch + " THEN '0'"
           "   ELSE (retried[" + batch + "]::text::numeric + 1)::text::xid8 END;"
           "  IF cardinality(retried) < " + batch + " AND state.held_from <> '0' THEN"
           "   wrapped := ARRAY(SELECT h.xid FROM public.qor_dd_news_held h WHERE h.xid < state.held_from"
           "    ORDER BY h.xid LIMIT " + batch + " - cardinality(retried));"
           "   IF cardinality(wrapped) = " + batch + " - cardinality(retried) AND cardinality(wrapped) > 0 THEN"
           "    next_from := (wrapped[cardinality(wrapped)]::text::numeric + 1)::text::xid8;"
           "   END IF;"
           "   retried := retried || wrapped;"
           "  END IF;"
           "  kept := public.qor_news_take(ARRAY(SELECT c.ctid FROM public.qor_dd_changes c WHERE c.xid = ANY (retried)),"
           "   state.floor);"
           "  DELETE FROM public.qor_dd_news_held WHERE ctid = ANY (ARRAY(SELECT h.ctid FROM public.qor_dd_news_held h"
           "   WHERE h.xid = ANY (retried) AND h.xid <> ALL (kept)" + locked + "));"
           "  reached := state.swept;"
           "  IF state.swept < pg_snapshot_xmax(state.floor) THEN"
           "   SELECT c.xid INTO upto FROM public.qor_dd_changes c WHERE c.xid >= state.swept"
           "    AND c.xid < pg_snapshot_xmax(state.floor) ORDER BY c.xid OFFSET " + batch + " - 1 LIMIT 1;"
           "   reached := CASE WHEN upto IS NULL THEN pg_snapshot_xmax(state.floor)"
           "    ELSE (upto::text::numeric + 1)::text::xid8 END;"
           "   PERFORM public.qor_news_hold(public.qor_news_take(ARRAY(SELECT c.ctid FROM public.qor_dd_changes c"
           "    WHERE c.xid >= state.swept AND c.xid < reached AND pg_visible_in_snapshot(c.xid, state.floor)), state.floor));"
           "  ELSIF NOT moved AND cardinality(kept) = cardinality(retried) AND next_from = state.held_from THEN"
           "   RETURN false;"
           "  END IF;"
           "  INSERT INTO public.qor_dd_news_sweep (taken, floor, swept, step, held_from)"
           "   VALUES (state.taken, state.floor, reached, state.step + 1, next_from);"
           "  DELETE FROM public.qor_dd_news_sweep WHERE ctid = ANY (ARRAY(SELECT s.ctid FROM public.qor_dd_news_sweep s"
           "   WHERE (s.taken, s.swept, s.step) < (state.taken, reached, state.step + 1)" + locked + "));"
           // Where a batch of the list went, the rest of the list is tried at once.
           "  RETURN upto IS NOT NULL OR (cardinality(kept) < cardinality(retried) AND next_from <> '0');"
           " END $$;";
}

// Which tables each transaction wrote, kept by the transaction itself (the tables' news triggers),
// so that a workstation re-reads a table only when a transaction that wrote it ended since it last
// asked: the rows of the transactions that ended between two snapshots are those visible now and
// not in the earlier snapshot. Only inserts, each keyed by its own transaction, so that no writer
// waits for another; the data role reaches the record through the trigger alone, and a row it
// writes there is a table its own transaction changed.
QByteArray ChangeLogScript()
{
    return "CREATE TABLE IF NOT EXISTS qor_dd_changes (xid xid8 NOT NULL, table_name text NOT NULL,"
           " PRIMARY KEY (xid, table_name));"
           "REVOKE ALL ON qor_dd_changes FROM PUBLIC;"
           "GRANT SELECT ON qor_dd_changes TO PUBLIC;"
           "CREATE OR REPLACE FUNCTION qor_table_changed() RETURNS trigger LANGUAGE plpgsql"
           " SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$"
           " BEGIN"
           "  IF NOT EXISTS (SELECT 1 FROM public.qor_dd_changes WHERE xid = pg_current_xact_id()"
           "   AND table_name = TG_TABLE_NAME) THEN"
           "   INSERT INTO public.qor_dd_changes (xid, table_name) VALUES (pg_current_xact_id(), TG_TABLE_NAME)"
           "    ON CONFLICT DO NOTHING;"
           "  END IF;"
           "  IF TG_LEVEL = 'STATEMENT' THEN RETURN NULL; END IF;"
           "  IF TG_OP = 'DELETE' THEN RETURN OLD; END IF;"
           "  RETURN NEW;"
           " END $$;"
           "REVOKE ALL ON FUNCTION qor_table_changed() FROM PUBLIC;"
         + NewsPruneScript();
}

}  // namespace

// An ID is drawn inside the inserting transaction. Each draw locks the table's counter row until
// the transaction ends, so that another session's draw waits and then goes on from what was
// committed, and keeps the ID as a row of qor_dd_drawn: a rollback, or a failed statement undone
// to its savepoint, takes its draws with it and gives the IDs back, as a data folder's counter
// does. Each draw adds a row of its own rather than writing the counter row again: the server
// keeps every version of a row a transaction writes until it ends, so that writing one row for
// each of many inserts would cost ever more per row. The last ID drawn is the greater of the
// counter row and the highest draw kept; the draws below the highest are let go when a session
// opens the data set. An ID given by the writer moves the counter past it; one stored in a table
// the ID counter serves beyond the counter's reach is passed over by its draws instead
// (qor_counter_hold). A transaction that
// keeps one snapshot throughout (REPEATABLE READ, SERIALIZABLE) draws none: it would not see the
// draws committed since it began, nor the draws let go at an open meanwhile.
//
// Nothing of this is kept where a session could set it (a setting, a deferred trigger a session
// may fire early): only the owner of the catalogue (the administrator) writes the counter and
// draw tables, the data role moves a counter through these functions alone, which run as their
// owner with a fixed search path and only ever move it forward, so that no role but the
// administrator can make it hand an ID out twice. Nor does a counter go past the largest ID a
// workstation holds: a raise past it is refused, and a counter that reached it draws no more. The
// sequences behind the tables' row ids are closed to the other roles too: an insert draws from a
// table's identity without any right on its sequence, and a right to set it would let any
// workstation make every later insert meet a row id already stored; they may read where a
// sequence stands, for the guard that refuses them a row id the identity has not given yet.
QByteArray SupportFunctionsScript()
{
    return ChangeLogScript() + "CREATE TABLE IF NOT EXISTS qor_dd_drawn (table_name text, id bigint, PRIMARY KEY (table_name, id));"
           "GRANT SELECT ON qor_dd_drawn TO PUBLIC;"
           "REVOKE ALL ON ALL SEQUENCES IN SCHEMA public FROM PUBLIC;"
           "GRANT SELECT ON ALL SEQUENCES IN SCHEMA public TO PUBLIC;"
           // The counter of the older form, which kept a transaction's draws in a setting.
           "DROP TRIGGER IF EXISTS qor_counter_settle ON qor_dd_counters;"
           "DROP FUNCTION IF EXISTS qor_counter_settle();"
           // A row id the identity (its oid the argument) has not given yet, from a role that may
           // not move it, is refused; the identity of a role that may is moved past it.
           "CREATE OR REPLACE FUNCTION qor_rowid_given() RETURNS trigger LANGUAGE plpgsql"
           " SET search_path = pg_catalog, pg_temp AS $$"
           " DECLARE identity oid := TG_ARGV[0]::oid;"
           " BEGIN"
           "  IF NOT has_sequence_privilege(identity, 'UPDATE') THEN"
           "   RAISE EXCEPTION USING ERRCODE = 'insufficient_privilege', MESSAGE = format(" + RowIdRefused() + ", "
           "    " + ShownTable("TG_TABLE_NAME") + ", NEW.rowid);"
           "  END IF;"
           "  PERFORM setval(identity, greatest(NEW.rowid, coalesce(pg_sequence_last_value(identity), 0)));"
           "  RETURN NEW;"
           " END $$;"
           // The stamp of the structure, which only the administrator's changes move: a notification of
           // a change is believed only where the stamp moved, since any role may send one.
           "CREATE TABLE IF NOT EXISTS qor_dd_structure (stamp bigint NOT NULL);"
           "INSERT INTO qor_dd_structure (stamp) SELECT 1 WHERE NOT EXISTS (SELECT 1 FROM qor_dd_structure);"
           "GRANT SELECT ON qor_dd_structure TO PUBLIC;"
           // A row of a table the ID counter serves stored with an ID the counter has not handed out
           // yet (the counter as the first argument, the ID field the second) moves the counter past it.
           "CREATE OR REPLACE FUNCTION qor_counter_served() RETURNS trigger LANGUAGE plpgsql"
           " SET search_path = pg_catalog, pg_temp AS $$"
           " DECLARE given text := to_jsonb(NEW) ->> TG_ARGV[1];"
           " BEGIN"
           "  IF given ~ '^[0-9]{1,12}$' AND given::bigint <= " + Largest() + " THEN"
           "   PERFORM public.qor_counter_hold(TG_ARGV[0], given::bigint);"
           "  END IF;"
           "  RETURN NEW;"
           " END $$;"
           // The IDs stored ahead of a counter, which its draws pass over. They are kept once stored,
           // even when the row goes, so that an ID a row once held is never handed out.
           "CREATE TABLE IF NOT EXISTS qor_dd_ahead (table_name text, id bigint, PRIMARY KEY (table_name, id));"
           "GRANT SELECT ON qor_dd_ahead TO PUBLIC;"
           // An ID stored ahead of the counter within its reach moves it there, as a raise does; one
           // further ahead is kept out of its way, so that no row a workstation stores can use up the
           // IDs of every other one. Its transaction holds the counter until it ends, as one that draws
           // does: a draw waiting for it then sees the ID.
           "CREATE OR REPLACE FUNCTION qor_counter_hold(counted text, held bigint) RETURNS void LANGUAGE plpgsql"
           " SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$"
           " DECLARE last bigint;"
           " BEGIN"
           "  IF held > " + Largest() + " THEN"
           "   RAISE EXCEPTION USING ERRCODE = 'check_violation', MESSAGE = format(" + PastLargest() + ", " + Shown() + ");"
           "  END IF;"
           "  IF held IS NULL OR held <= public.qor_counter_last(counted) THEN"
           "   RETURN;"
           "  END IF;"
           "  PERFORM 1 FROM public.qor_dd_counters WHERE table_name = counted FOR UPDATE;"
           "  IF NOT FOUND THEN"
           "   RETURN;"
           "  END IF;"
           "  last := public.qor_counter_last(counted);"
           "  IF held > last + " + Reach() + " THEN"
           "   INSERT INTO public.qor_dd_ahead (table_name, id) VALUES (counted, held) ON CONFLICT DO NOTHING;"
           "  ELSIF held > last THEN"
           "   INSERT INTO public.qor_dd_drawn (table_name, id) VALUES (counted, held);"
           "  END IF;"
           " END $$;"
           // The first ID from candidate on that no row stored ahead of the counter holds: the kept IDs'
           // index is walked from the candidate to the end of the run it begins, so that a draw reads
           // that run and no other kept ID, however many the data role has stored. Left to itself,
           // the planner, which knows nothing of how the kept IDs lie, reads and sorts every one past
           // the candidate (while the draw holds the counter).
           "CREATE OR REPLACE FUNCTION qor_counter_free(counted text, candidate bigint) RETURNS bigint LANGUAGE sql"
           " STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp" + IndexWalkOnly() + " AS $$"
           " SELECT CASE WHEN NOT EXISTS (SELECT 1 FROM public.qor_dd_ahead a WHERE a.table_name = counted"
           "  AND a.id = candidate) THEN candidate ELSE (SELECT s.id + 1 FROM (SELECT a.id, lead(a.id) OVER"
           "  (ORDER BY a.id) AS next FROM public.qor_dd_ahead a WHERE a.table_name = counted AND a.id >= candidate) s"
           "  WHERE s.next IS DISTINCT FROM s.id + 1 ORDER BY s.id LIMIT 1) END"
           " $$;"
           // The ID counter goes on past every ID the tables it serves hold, but for those kept out of
           // its way (and those past the largest ID a workstation holds, which never meet a draw).
           "CREATE OR REPLACE FUNCTION qor_counter_past_served() RETURNS void LANGUAGE plpgsql"
           " SET search_path = pg_catalog, pg_temp AS $$"
           " DECLARE served record; top bigint;"
           " BEGIN"
           "  FOR served IN SELECT lower(f.table_name::text) AS t, lower(f.name::text) AS f FROM public.qor_dd_fields f"
           "   WHERE (lower(f.table_name::text), lower(f.name::text)) IN (" + ServedPairs() + ")"
           "   AND f.type_code IN (" + ServedTypes() + ")"
           "   AND to_regclass('public.' || quote_ident(lower(f.table_name::text))) IS NOT NULL LOOP"
           "   EXECUTE format(" + QuoteLiteral(QString::fromUtf8(HighestCountedId(TextId("%1$I"), "public.%2$I")))
         + ", served.f, served.t) INTO top;"
           "   PERFORM public.qor_counter_raise(" + CounterName(IdCounterTable()) + ", top);"
           "  END LOOP;"
           " END $$;"
         + RowsChangedGoneScript() +
           // The trigger of every table the ID counter serves asks this at each insert: in PL/pgSQL,
           // which keeps its plans for the session, and without a search path of its own, whose
           // setting at each call would cost the insert more than the rest of the trigger. It only
           // reads, with its caller's rights, and names every table, function and operator with its
           // schema, so that a session's search path cannot put others in their place.
           "CREATE OR REPLACE FUNCTION qor_counter_last(counted text) RETURNS bigint LANGUAGE plpgsql STABLE AS $$"
           " DECLARE top bigint;"
           " BEGIN"
           "  SELECT greatest(c.last_drawn, (SELECT pg_catalog.max(d.id) FROM public.qor_dd_drawn d"
           "   WHERE d.table_name OPERATOR(pg_catalog.=) counted)) INTO top FROM public.qor_dd_counters c"
           "   WHERE c.table_name OPERATOR(pg_catalog.=) counted;"
           "  RETURN coalesce(top, (SELECT pg_catalog.max(d.id) FROM public.qor_dd_drawn d"
           "   WHERE d.table_name OPERATOR(pg_catalog.=) counted), 0);"
           " END $$;"
           "CREATE OR REPLACE FUNCTION qor_counter_take(counted text) RETURNS bigint LANGUAGE plpgsql"
           " SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$"
           " DECLARE drawn bigint;"
           " BEGIN"
           "  IF current_setting('transaction_isolation') NOT IN ('read committed', 'read uncommitted') THEN"
           "   RAISE EXCEPTION USING ERRCODE = 'feature_not_supported', MESSAGE = format(" + OldSnapshotDraw() + ", "
           "    " + Shown() + ", current_setting('transaction_isolation'));"
           "  END IF;"
           "  SELECT c.last_drawn INTO drawn FROM public.qor_dd_counters c WHERE c.table_name = counted FOR UPDATE;"
           "  IF NOT FOUND THEN"
           "   RAISE EXCEPTION 'The table % has no counter.', counted;"
           "  END IF;"
           "  drawn := greatest(drawn, (SELECT max(d.id) FROM public.qor_dd_drawn d WHERE d.table_name = counted)) + 1;"
           "  IF EXISTS (SELECT 1 FROM public.qor_dd_ahead a WHERE a.table_name = counted AND a.id = drawn) THEN"
           "   drawn := public.qor_counter_free(counted, drawn);"
           "  END IF;"
           "  IF drawn > " + Largest() + " THEN"
           "   RAISE EXCEPTION USING ERRCODE = 'check_violation', MESSAGE = format(" + UsedUp() + ", " + Shown() + ");"
           "  END IF;"
           "  INSERT INTO public.qor_dd_drawn (table_name, id) VALUES (counted, drawn);"
           "  RETURN drawn;"
           " END $$;"
           // A counter stands at least at top afterwards; one that stands there already is neither
           // written nor locked, so that other sessions' draws need not wait for this transaction.
           "CREATE OR REPLACE FUNCTION qor_counter_raise(counted text, top bigint) RETURNS void LANGUAGE plpgsql"
           " SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$"
           " BEGIN"
           "  IF top > " + Largest() + " THEN"
           "   RAISE EXCEPTION USING ERRCODE = 'check_violation', MESSAGE = format(" + PastLargest() + ", " + Shown() + ");"
           "  END IF;"
           "  IF top IS NULL OR top <= public.qor_counter_last(counted) THEN"
           "   RETURN;"
           "  END IF;"
           "  PERFORM 1 FROM public.qor_dd_counters WHERE table_name = counted FOR UPDATE;"
           "  IF FOUND AND top > public.qor_counter_last(counted) THEN"
           "   INSERT INTO public.qor_dd_drawn (table_name, id) VALUES (counted, top);"
           "  END IF;"
           " END $$;"
           // Only the highest draw of each counter counts; the rows below it, all committed, go.
           "CREATE OR REPLACE FUNCTION qor_counter_prune() RETURNS void LANGUAGE sql"
           " SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$"
           " DELETE FROM public.qor_dd_drawn d"
           "  WHERE d.id < (SELECT max(m.id) FROM public.qor_dd_drawn m WHERE m.table_name = d.table_name)"
           " $$;"
           // The draw and follow functions of the tables made before each table had a draw function
           // of its own; such a table takes its own form when the administrator opens the data set.
           "CREATE OR REPLACE FUNCTION qor_counter_draw() RETURNS trigger LANGUAGE plpgsql AS $$"
           " DECLARE id bigint := (to_jsonb(NEW) ->> TG_ARGV[0])::bigint;"
           " BEGIN"
           "  IF id IS NULL AND TG_OP = 'INSERT' THEN"
           "   id := public.qor_counter_take(TG_TABLE_NAME);"
           "   NEW := jsonb_populate_record(NEW, jsonb_build_object(TG_ARGV[0], id));"
           "  ELSIF TG_OP = 'UPDATE' AND id <> OLD.rowid THEN"
           "   PERFORM public.qor_counter_raise(TG_TABLE_NAME, id);"
           "  END IF;"
           "  NEW.rowid := id;"
           "  RETURN NEW;"
           " END $$;"
           "CREATE OR REPLACE FUNCTION qor_counter_follows() RETURNS trigger LANGUAGE plpgsql AS $$"
           " BEGIN"
           "  PERFORM public.qor_counter_raise(TG_TABLE_NAME, (SELECT max(rowid) FROM added));"
           "  RETURN NULL;"
           " END $$;";
}

QByteArray HighestServedIdSql(const FieldDef& served, const QString& physicalName)
{
    return HighestCountedId(ServedId(served, PgName(served.name)), PgName(physicalName));
}

QByteArray OlderCounterFunctionsTest()
{
    return "(NOT EXISTS (SELECT 1 FROM pg_proc WHERE oid = to_regproc('qor_counter_raise') AND prosrc LIKE '%" + Largest()
         + "%') OR NOT EXISTS (SELECT 1 FROM pg_proc WHERE oid = to_regproc('qor_counter_free') AND prosrc LIKE '%lead(%'))";
}

QByteArray UnreachedCounterTableSql()
{
    const QByteArray table = CounterName(IdCounterTable());
    return "SELECT t.name::text FROM qor_dd_tables t WHERE has_schema_privilege(current_schema(), 'CREATE')"
           " AND lower(t.name::text) = " + table + " AND to_regclass(" + table + ") IS NOT NULL"
           " AND NOT EXISTS (SELECT 1 FROM pg_proc WHERE oid = to_regproc("
         + QuoteLiteral(QString::fromUtf8(DrawFunctionName(IdCounterTable()))) + ") AND prosrc LIKE '%qor_counter_hold%')";
}

// The function by which the tables' triggers of an older form told other sessions of a change (a
// notification a transaction), and with it those triggers: a workstation learns of others' changes
// from the server's snapshot, which no user can fill or hold back.
QByteArray RowsChangedGoneScript()
{
    return "DROP FUNCTION IF EXISTS qor_rows_changed() CASCADE;";
}

}  // namespace qor::db::postgres
