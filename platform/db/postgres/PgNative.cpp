#include "platform/db/postgres/PgNative.h"

#include "platform/db/SchemaSql.h"
#include "platform/db/SqlDialect.h"

#include <algorithm>

namespace qor::db::postgres {
namespace {

bool IsSpace(const SqlToken& token)
{
    return token.kind == SqlTokenKind::Space || token.kind == SqlTokenKind::Comment;
}

bool Is(const SqlToken& token, const char* text)
{
    return token.text.compare(QLatin1String(text), Qt::CaseInsensitive) == 0;
}

// The first token of the operand that ends at token end: a name (with its qualifiers), a
// parameter, a literal, or a bracketed expression with the function name before it.
size_t OperandStart(const std::vector<SqlToken>& tokens, size_t end)
{
    size_t start = end;
    if (tokens[end].text == QLatin1String(")")) {
        int depth = 0;
        for (size_t i = end + 1; i-- > 0;) {
            if (tokens[i].text == QLatin1String(")"))
                ++depth;
            else if (tokens[i].text == QLatin1String("(") && --depth == 0) {
                start = i;
                break;
            }
        }
        if (start > 0 && tokens[start - 1].kind == SqlTokenKind::Word)
            --start;
        return start;
    }
    while (start >= 2 && tokens[start - 1].text == QLatin1String(".")
           && (tokens[start - 2].kind == SqlTokenKind::Word || tokens[start - 2].kind == SqlTokenKind::QuotedName))
        start -= 2;
    return start;
}

// Every ORDER BY term gets the place of nulls SQLite gives them: before every value when
// ascending, after every value when descending. The row id is never null: its term keeps the
// server's own place, the one of the primary key and of the indexes that end in it, so that an
// index serves the whole order rather than leaving the last term to a sort.
QString NullsAsLowest(const QString& sql)
{
    QString result;
    int depth = 0;
    int orderDepth = -1;  // the bracket depth of the ORDER BY being read; -1 outside one
    bool hasNulls = false, hasContent = false, lastDesc = false;
    int termTokens = 0;
    bool rowIdTerm = false;  // the term is the bare row id, with or without its direction
    QString previousWord;
    // The place goes right after the term, before the blanks that end it.
    auto endTerm = [&] {
        const bool rowId = rowIdTerm && termTokens <= 2;
        if (hasContent && !hasNulls && !rowId) {
            qsizetype end = result.size();
            while (end > 0 && result[end - 1].isSpace())
                --end;
            result.insert(end, lastDesc ? QStringLiteral(" NULLS LAST") : QStringLiteral(" NULLS FIRST"));
        }
        hasNulls = hasContent = lastDesc = rowIdTerm = false;
        termTokens = 0;
    };
    for (const SqlToken& token : TokenizeSql(sql)) {
        const bool word = token.kind == SqlTokenKind::Word;
        if (token.text == QLatin1String("(")) {
            ++depth;
        } else if (token.text == QLatin1String(")")) {
            if (orderDepth == depth) {
                endTerm();
                orderDepth = -1;
            }
            --depth;
        } else if (orderDepth == depth && (token.text == QLatin1String(",") || token.text == QLatin1String(";"))) {
            endTerm();
            if (token.text == QLatin1String(";"))
                orderDepth = -1;
        } else if (orderDepth == depth && word && (Is(token, "LIMIT") || Is(token, "OFFSET") || Is(token, "FETCH"))) {
            endTerm();
            orderDepth = -1;
        }
        result += token.text;
        if (IsSpace(token))
            continue;
        if (orderDepth == depth && token.text != QLatin1String(",")) {
            if (!hasContent)
                rowIdTerm = word && Is(token, "rowid");
            else if (!Is(token, "ASC") && !Is(token, "DESC"))
                rowIdTerm = false;
            ++termTokens;
            hasContent = true;
            hasNulls = hasNulls || Is(token, "NULLS");
            lastDesc = Is(token, "DESC");
        }
        if (word && Is(token, "BY") && previousWord.compare(QLatin1String("ORDER"), Qt::CaseInsensitive) == 0) {
            orderDepth = depth;
            hasContent = hasNulls = lastDesc = rowIdTerm = false;
            termTokens = 0;
        }
        previousWord = word ? token.text : QString();
    }
    if (orderDepth >= 0)
        endTerm();
    return result;
}

bool HasNonAscii(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0x7f; });
}

// A name as the server finds it: quoted names folded as the engines fold them, and unquoted ones
// too where they hold letters outside ASCII, which the server itself leaves in their case. A word
// with "$" may be a dollar-quoted text and stays as written.
QString ServerSpelling(const SqlToken& token)
{
    if (token.kind == SqlTokenKind::QuotedName
        || (token.kind == SqlTokenKind::Word && !token.text.contains(u'$') && HasNonAscii(token.text)))
        return FoldedName(token.text);
    return token.text;
}

QString CaseFreeAndLowerNames(const QString& sql)
{
    if (!sql.contains(QLatin1String("COLLATE"), Qt::CaseInsensitive) && !sql.contains(u'"') && !HasNonAscii(sql))
        return sql;
    std::vector<SqlToken> tokens = TokenizeSql(sql);
    std::vector<QString> out;
    out.reserve(tokens.size());
    // Positions in out of the tokens, so that an operand already written can be wrapped.
    std::vector<size_t> placed;
    for (size_t i = 0; i < tokens.size(); ++i) {
        size_t next = i + 1;
        while (next < tokens.size() && IsSpace(tokens[next]))
            ++next;
        if (Is(tokens[i], "COLLATE") && next < tokens.size() && Is(tokens[next], "NOCASE")) {
            size_t last = i;
            while (last > 0 && IsSpace(tokens[last - 1]))
                --last;
            if (last > 0) {
                const size_t start = OperandStart(tokens, last - 1);
                out[placed[start]] = QStringLiteral("(") + out[placed[start]];
                out[placed[last - 1]] += QStringLiteral(")::citext");
                for (size_t s = last; s < i; ++s)
                    out[placed[s]].clear();
            }
            placed.resize(next + 1, out.size());
            i = next;
            continue;
        }
        placed.push_back(out.size());
        out.push_back(ServerSpelling(tokens[i]));
    }
    QString result;
    for (const QString& piece : out)
        result += piece;
    return result;
}

// A table the FROM clause reads and the name its columns are qualified by.
struct TableRef {
    QString table;
    QString qualifier;
};

bool EndsFromClause(const SqlToken& token)
{
    for (const char* word : {"WHERE", "GROUP", "ORDER", "LIMIT", "HAVING", "UNION", "OFFSET", "EXCEPT", "INTERSECT",
                             "WINDOW", "FOR", "RETURNING"}) {
        if (Is(token, word))
            return true;
    }
    return token.text == QLatin1String(";");
}

bool StartsJoin(const SqlToken& token)
{
    for (const char* word : {"JOIN", "INNER", "LEFT", "RIGHT", "FULL", "OUTER", "CROSS", "NATURAL"}) {
        if (Is(token, word))
            return true;
    }
    return false;
}

bool IsName(const SqlToken& token)
{
    return token.kind == SqlTokenKind::Word || token.kind == SqlTokenKind::QuotedName;
}

QString Unquoted(const SqlToken& token)
{
    if (token.kind != SqlTokenKind::QuotedName)
        return token.text;
    return token.text.mid(1, token.text.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
}

// The significant tokens of a statement with the bracket depth each stands at.
struct Significant {
    std::vector<size_t> at;   // index into the tokens
    std::vector<int> depth;
};

Significant SignificantTokens(const std::vector<SqlToken>& tokens)
{
    Significant sig;
    int depth = 0;
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (IsSpace(tokens[i]))
            continue;
        if (tokens[i].text == QLatin1String(")"))
            --depth;
        sig.at.push_back(i);
        sig.depth.push_back(depth);
        if (tokens[i].text == QLatin1String("("))
            ++depth;
    }
    return sig;
}

// The tables of the FROM clause whose keyword is significant token from; empty when the clause
// reads anything but named tables (a sub-select, a function).
std::vector<TableRef> FromTables(const std::vector<SqlToken>& tokens, const Significant& sig, size_t from)
{
    std::vector<TableRef> refs;
    const int depth = sig.depth[from];
    size_t k = from + 1;
    auto token = [&](size_t n) -> const SqlToken& { return tokens[sig.at[n]]; };
    while (k < sig.at.size() && sig.depth[k] >= depth) {
        if (!IsName(token(k)) || (k + 1 < sig.at.size() && token(k + 1).text == QLatin1String("(")))
            return {};
        TableRef ref{Unquoted(token(k)), token(k).text};
        ++k;
        if (k < sig.at.size() && Is(token(k), "AS"))
            ++k;
        if (k < sig.at.size() && sig.depth[k] == depth && IsName(token(k)) && !EndsFromClause(token(k))
            && !StartsJoin(token(k)) && !Is(token(k), "ON") && !Is(token(k), "USING")) {
            ref.qualifier = token(k).text;
            ++k;
        }
        refs.push_back(ref);
        // On to the next table: past a comma, or past a join's words and the condition before it.
        while (k < sig.at.size() && sig.depth[k] >= depth) {
            const SqlToken& t = token(k);
            if (sig.depth[k] == depth && (EndsFromClause(t) || t.text == QLatin1String(",") || StartsJoin(t)))
                break;
            ++k;
        }
        if (k >= sig.at.size() || sig.depth[k] < depth || EndsFromClause(token(k)))
            break;
        while (k < sig.at.size() && (StartsJoin(token(k)) || token(k).text == QLatin1String(",")))
            ++k;
    }
    return refs;
}

// Every table has a row id column of the engine's own, which a star must not show: a star of a
// select list becomes the dictionary's fields of the tables it stands for, in the dictionary's
// order, as SQLite shows them.
QString ExpandStars(const QString& sql, const TableLookup& lookup)
{
    if (!lookup || !sql.contains(u'*'))
        return sql;
    const std::vector<SqlToken> tokens = TokenizeSql(sql);
    const Significant sig = SignificantTokens(tokens);
    std::vector<QString> replaced(tokens.size());
    std::vector<bool> dropped(tokens.size(), false);
    bool changed = false;
    auto token = [&](size_t n) -> const SqlToken& { return tokens[sig.at[n]]; };
    for (size_t k = 0; k < sig.at.size(); ++k) {
        if (!Is(token(k), "SELECT"))
            continue;
        const int depth = sig.depth[k];
        size_t from = k + 1;
        while (from < sig.at.size() && sig.depth[from] >= depth && !(sig.depth[from] == depth && Is(token(from), "FROM")))
            ++from;
        if (from >= sig.at.size() || sig.depth[from] != depth)
            continue;
        const std::vector<TableRef> refs = FromTables(tokens, sig, from);
        std::vector<std::shared_ptr<const TableDef>> defs;
        for (const TableRef& ref : refs)
            defs.push_back(lookup(ref.table));
        for (size_t j = k + 1; j < from; ++j) {
            if (sig.depth[j] != depth || token(j).text != QLatin1String("*"))
                continue;
            const QString& before = token(j - 1).text;
            const bool qualified = before == QLatin1String(".") && j >= 2 && IsName(token(j - 2));
            if (!qualified && before != QLatin1String(",") && !Is(token(j - 1), "SELECT") && !Is(token(j - 1), "DISTINCT")
                && !Is(token(j - 1), "ALL"))
                continue;
            QStringList columns;
            bool known = !refs.empty();
            for (size_t r = 0; r < refs.size() && known; ++r) {
                if (qualified && refs[r].qualifier.compare(token(j - 2).text, Qt::CaseInsensitive) != 0)
                    continue;
                if (!defs[r]) {
                    known = false;
                    break;
                }
                const QString prefix = refs.size() > 1 || qualified ? refs[r].qualifier + u'.' : QString();
                for (const FieldDef& field : defs[r]->fields)
                    columns << prefix + QuoteSqlName(field.name);
            }
            if (!known || columns.isEmpty())
                continue;
            if (qualified) {
                dropped[sig.at[j - 2]] = dropped[sig.at[j - 1]] = true;
            }
            replaced[sig.at[j]] = columns.join(QLatin1String(", "));
            changed = true;
        }
    }
    if (!changed)
        return sql;
    QString result;
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (dropped[i])
            continue;
        result += replaced[i].isEmpty() ? tokens[i].text : replaced[i];
    }
    return result;
}

}  // namespace

QString NativeToServer(const QString& sql, const TableLookup& lookup)
{
    const QString server = CaseFreeAndLowerNames(ExpandStars(sql, lookup));
    return server.contains(QLatin1String("ORDER"), Qt::CaseInsensitive) ? NullsAsLowest(server) : server;
}

QStringList SplitStatements(const QString& sql)
{
    QStringList statements;
    QString current;
    int depth = 0;
    for (const SqlToken& token : TokenizeSql(sql)) {
        if (token.text == QLatin1String("("))
            ++depth;
        else if (token.text == QLatin1String(")"))
            --depth;
        if (depth == 0 && token.text == QLatin1String(";")) {
            if (!current.trimmed().isEmpty())
                statements << current.trimmed();
            current.clear();
            continue;
        }
        current += token.text;
    }
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    return statements;
}

}  // namespace qor::db::postgres
