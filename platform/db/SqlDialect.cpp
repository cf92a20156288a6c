/*
 * Translates a statement of the dictionary's SQL dialect into the SQL of SQLite or of the Postgres
 * server, working on a flat list of tokens. The adapter first changes token texts in place and
 * notes skips, insertions and LIKE rewrites by token index, then writes the result in one walk
 * that also rewrites function calls. Tokens are never added to or removed from the list, so
 * indexes and remembered bracket ends stay valid; a token taken out merely loses its text. The
 * helpers after the class, for quoting, dates, patterns and NUL checks, can also be called on
 * their own.
 */
#include "platform/db/SqlDialect.h"

#include "platform/db/EADSDatabaseError.h"
#include "platform/db/SchemaSql.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTime>

#include <algorithm>
#include <cstring>

namespace qor::db {
namespace {

// Deeper nesting than the engine runs (it refuses expressions deeper than 1,000) is refused
// before the adapter's recursion, which follows the nesting, could exhaust the stack.
constexpr int kDialectDeepestNesting = 2000;
// Some rewrites name an argument twice (Empty(x) tests x for null and for blanks); nested in
// each other they would double the text at every level. The statement written is refused once it
// grows past this many times the text of its tokens.
constexpr qsizetype kDialectGrowth = 16;
// Added to the limit whatever the statement's length, so that a short one whose few calls have
// long replacements is not refused.
constexpr qsizetype kDialectGrowthAllowance = 4096;

bool IsWordChar(QChar c)
{
    // Letters of any script count, and digits too: a word that starts with a digit never arises,
    // because TokenizeSql tests for a number first.
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#' || c == u'@';
}

qsizetype ScanQuoted(const QString& s, qsizetype i, QChar close)
{
    // Returns the index after the closing quote; a doubled quote stands for one inside.
    for (++i; i < s.size(); ++i) {
        // Inside '...' and "..." two closing quotes in a row are one character of the text, so
        // 'it''s' is a single token. Brackets have no such doubling: the first "]" ends the name.
        if (s[i] == close) {
            if (close != u']' && i + 1 < s.size() && s[i + 1] == close) {
                ++i;
                continue;
            }
            return i + 1;
        }
    }
    // A quote that is never closed takes the rest of the text into its token.
    return s.size();
}

qsizetype ScanNumber(const QString& s, qsizetype i)
{
    while (i < s.size() && (s[i].isDigit() || s[i] == u'.'))
        ++i;
    // An "e" belongs to the number only when digits follow, with or without a sign. "1e5" and
    // "1e-5" are numbers, while "12end" gives the number 12 and leaves "end" to be read as a word.
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < s.size() && (s[j] == u'+' || s[j] == u'-'))
            ++j;
        if (j < s.size() && s[j].isDigit()) {
            i = j;
            while (i < s.size() && s[i].isDigit())
                ++i;
        }
    }
    return i;
}

qsizetype ScanOperator(const QString& s, qsizetype i)
{
    static const QStringList twoChar{"<=", ">=", "<>", "!=", "==", "||"};
    // Pairs are tried first, or "<=" would come out as "<" and "=" and no longer be seen as one
    // comparison.
    if (i + 1 < s.size() && twoChar.contains(s.mid(i, 2)))
        return i + 2;
    return i + 1;
}

const QSet<QString>& Keywords()
{
    // Words that cannot be a table, column or alias unless quoted. They are what ends a table
    // reference: in "from person where ..." the word after the table would otherwise be taken for
    // its alias. A clause word missing here is read as a name by IsName and its callers.
    static const QSet<QString> words{
        "select", "from", "where", "and", "or", "not", "in", "is", "null", "like", "between", "as", "on",
        "join", "inner", "left", "right", "outer", "full", "cross", "group", "order", "by", "having", "union",
        "all", "distinct", "set", "values", "insert", "update", "delete", "into", "case", "when", "then",
        "else", "end", "asc", "desc", "limit", "top", "exists", "natural", "using", "true", "false", "escape",
        "execute", "procedure"};
    return words;
}

bool IsComparison(const QString& op)
{
    return op == "=" || op == "==" || op == "<>" || op == "!=" || op == "<" || op == ">" || op == "<="
        || op == ">=";
}

QString Unquoted(const SqlToken& token)
{
    if (token.text.isEmpty())
        return QString();  // a token a rewrite took out
    if (token.kind == SqlTokenKind::QuotedName || token.kind == SqlTokenKind::String) {
        QString inner = token.text.mid(1, token.text.size() - 2);
        const QChar q = token.text[0];
        // Undoes the doubling that ScanQuoted stepped over; a name in square brackets has none, so
        // its text is kept as it is.
        if (q != u'[')
            inner.replace(QString(2, q), QString(q));
        return inner;
    }
    return token.text;
}

// A quoted name as the server spells it: every name is kept there in lower case, so that names
// match without regard to case, quoted or not, as on SQLite.
QString ServerName(const SqlToken& token)
{
    return QuoteSqlName(FoldedName(Unquoted(token)));
}

// Serves one statement, once: Run changes the tokens it works on, so a second Run would start from
// the changed text. It keeps a reference to the statement's text for error messages, which has to
// outlive it. Context tables are entered by the constructor, ahead of those the statement names,
// so a column without a qualifier is looked for in them first.
class Adapter {
public:
    Adapter(const QString& sql, const TableLookup& lookup, const QStringList& context, SqlEngine engine)
        : sql_(sql), t_(TokenizeSql(sql)), lookup_(lookup), server_(engine == SqlEngine::Postgres)
    {
        // Needed before anything asks for a closing bracket. The positions stay right through all
        // later steps because those blank tokens and do not erase them.
        PairParentheses();
        for (const QString& table : context)
            AddTable(table, QString());
    }

    QString Run()
    {
        // The order of the steps matters. Suffixes go first so that tables are collected by their
        // bare names and an alias after "person.adt" is found. Tables have to be known before
        // stars are expanded and literals take the type of their column. Likes are handled after
        // the literals and stars have their final text, and emission comes last because it reads
        // what the other steps noted.
        DropAdtSuffixes();
        CollectTables();
        ExpandStars();
        ConvertLiterals();
        ConvertInsertValues();
        // Postgres has true and false of its own and does not compare a boolean column with 1, so
        // only SQLite gets the numbers.
        if (!server_)
            ConvertBooleans();
        RewriteTop();
        RewriteUpdateFrom();
        if (server_)
            AddLikeEscapes();
        else
            MarkLikes();
        return EmitStatement();
    }

private:
    // Something to write in front of a token: the text before, then the tokens from b up to but
    // not including e, taken from another place in the statement, then the text after. With b at
    // -1 there are no tokens to move.
    struct Insert {
        QString before;
        int b = -1;
        int e = -1;
        QString after;
    };
    // "like pattern [escape e]" from the LIKE token on, as GLOB; each range ends after its last token.
    struct LikeRewrite {
        int patternBegin = 0;
        int patternEnd = 0;
        // Stays -1 when the LIKE has no escape clause, which EmitGlob tests for.
        int escapeBegin = -1;
        int escapeEnd = -1;
        int end = 0;
    };

    int Size() const { return static_cast<int>(t_.size()); }
    bool Significant(int i) const
    {
        // A token emptied by a rewrite counts as absent, like blanks and comments, so Next and
        // Prev step over it and later steps see the statement as if it had been written without
        // it.
        return t_[i].kind != SqlTokenKind::Space && t_[i].kind != SqlTokenKind::Comment && !t_[i].text.isEmpty();
    }
    // Next gives Size() past the last token and Prev gives -1 before the first. Is, IsName, Lower
    // and Valid accept both values, and so do Next and Prev themselves, so lookups can be chained
    // without a check at each step. Indexing t_ directly needs Valid first.
    int Next(int i) const
    {
        for (++i; i < Size(); ++i) {
            if (Significant(i))
                return i;
        }
        return Size();
    }
    int Prev(int i) const
    {
        for (--i; i >= 0; --i) {
            if (Significant(i))
                return i;
        }
        return -1;
    }
    bool Valid(int i) const { return i >= 0 && i < Size(); }
    QString Lower(int i) const { return Valid(i) ? t_[i].text.toLower() : QString(); }
    // Quotes are part of a token's text, so a quoted name or a string spelled like a keyword does
    // not match.
    bool Is(int i, const char* text) const { return Valid(i) && Lower(i) == QLatin1String(text); }
    bool IsName(int i) const
    {
        if (!Valid(i))
            return false;
        // Quoting lets a keyword be a name: "order" in quotes is one, the bare word is not.
        if (t_[i].kind == SqlTokenKind::QuotedName)
            return true;
        return t_[i].kind == SqlTokenKind::Word && !Keywords().contains(Lower(i));
    }
    void Blank(int i) { t_[i].text.clear(); }
    // Emission jumps from token `from` to `to`; a jump that would not move forward is no jump,
    // so that emission always ends.
    void Skip(int from, int to)
    {
        if (to > from)
            skip_.insert(from, to);
    }

    // Each "(" learns its ")" once, so that finding it later costs nothing.
    void PairParentheses()
    {
        // An opening bracket that is never closed keeps Size() as its end, and a closing one
        // without a partner is passed over, so faulty brackets are left for the engine to report.
        closeOf_.assign(t_.size(), Size());
        std::vector<int> open;
        for (int i = 0; i < Size(); ++i) {
            if (t_[i].kind != SqlTokenKind::Punct)
                continue;
            if (t_[i].text == "(") {
                // Up to 2,000 brackets may be open at once; the next one is refused here, before
                // any recursion has begun.
                if (static_cast<int>(open.size()) >= kDialectDeepestNesting)
                    throw EADSDatabaseError(QStringLiteral("The statement is nested too deeply."),
                                            EADSDatabaseError::SqlSyntax, sql_);
                open.push_back(i);
            } else if (t_[i].text == ")" && !open.empty()) {
                closeOf_[open.back()] = i;
                open.pop_back();
            }
        }
    }
    int MatchingClose(int open) const { return Valid(open) ? closeOf_[open] : Size(); }
    // The end of the statement or sub-select that token i belongs to: the ")" that closes it or
    // the ";" that ends it. Bracketed parts are jumped over, and every token walked learns the
    // answer, so that asking for each token of a statement costs time in its length only.
    int EndOfStatement(int i)
    {
        return Ahead(statementEnd_, i, [this](int k) {
            return t_[k].kind == SqlTokenKind::Punct && (t_[k].text == ")" || t_[k].text == ";");
        });
    }

    // The first token from i on, at i's own bracket depth, where `stops` holds; the ")" that
    // closes i's brackets, or the end. Remembered in `known` for every token on the way.
    template <typename Stops>
    int Ahead(std::vector<int>& known, int i, const Stops& stops)
    {
        // Each stop condition needs a vector of its own, since an answer found for one says
        // nothing about another. An answer can be shared by the tokens of a walk because the walk
        // stays at one bracket depth. The texts the condition looks at must not change once
        // answers are remembered.
        if (known.empty())
            known.assign(t_.size(), -1);
        std::vector<int> walked;
        int end = Size();
        for (int k = i; k < Size();) {
            // A token with a known answer ends the walk, as everything after it at this depth
            // leads to the same end.
            if (known[k] >= 0) {
                end = known[k];
                break;
            }
            walked.push_back(k);
            if (t_[k].kind == SqlTokenKind::Punct && t_[k].text == "(") {
                // The inside of the brackets is not entered in walked: its tokens have a nearer
                // end of their own.
                k = MatchingClose(k) + 1;
                continue;
            }
            if ((t_[k].kind == SqlTokenKind::Punct && t_[k].text == ")") || stops(k)) {
                end = k;
                break;
            }
            ++k;
        }
        for (const int k : walked)
            known[k] = end;
        return end;
    }

    void AddTable(const QString& name, const QString& alias)
    {
        if (!lookup_)
            return;
        // A table the lookup does not know is left out, and literals compared with its columns
        // then stay as written.
        std::shared_ptr<const TableDef> def = lookup_(name);
        if (!def)
            return;
        tables_.push_back(def);
        // Entered under its name even when it has an alias, so that both can qualify a column. The
        // aliases cover the whole statement, sub-selects included; a later table with the same
        // alias replaces the earlier one.
        aliases_.insert(name.toLower(), def);
        if (!alias.isEmpty())
            aliases_.insert(alias.toLower(), def);
    }

    const FieldDef* FindField(const QString& qualifier, const QString& name) const
    {
        // A qualifier that is unknown gives no field, without a search through the other tables.
        // The pointer returned stays good as long as the adapter, because tables_ shares ownership
        // of the definition.
        if (!qualifier.isEmpty()) {
            const auto def = aliases_.value(qualifier.toLower());
            return def ? def->FindField(name) : nullptr;
        }
        // Without a qualifier the first table that has the field answers, in the order the tables
        // were entered.
        for (const auto& def : tables_) {
            if (const FieldDef* field = def->FindField(name))
                return field;
        }
        return nullptr;
    }

    // The column whose reference ends at token j ("col" or "alias.col"); begin gets its first token.
    const FieldDef* ColumnEndingAt(int j, int* begin = nullptr) const
    {
        if (!IsName(j) && !(Valid(j) && t_[j].kind == SqlTokenKind::Word && Lower(j) == "date"))
            return nullptr;
        const int dot = Prev(j);
        QString qualifier;
        int first = j;
        // Reads backwards from the last token: for "p.name" the dot and the "p" before it make the
        // qualifier, and the search is limited to that table.
        if (Valid(dot) && t_[dot].text == "." && IsName(Prev(dot))) {
            qualifier = Unquoted(t_[Prev(dot)]);
            first = Prev(dot);
        }
        if (begin)
            *begin = first;
        return FindField(qualifier, Unquoted(t_[j]));
    }

    // The column whose reference starts at token j.
    const FieldDef* ColumnStartingAt(int j) const
    {
        if (!IsName(j))
            return nullptr;
        const int dot = Next(j);
        // A name followed by "(" is a function, with or without a qualifier, and so has no column
        // whose type a literal could take.
        if (Valid(dot) && t_[dot].text == "." && IsName(Next(dot)) && !Is(Next(Next(dot)), "("))
            return FindField(Unquoted(t_[j]), Unquoted(t_[Next(dot)]));
        if (Is(dot, "("))
            return nullptr;
        return FindField(QString(), Unquoted(t_[j]));
    }

    void DropAdtSuffixes()
    {
        for (int i = 0; i < Size(); ++i) {
            SqlToken& token = t_[i];
            // The extension stands just before the closing quote. The length test leaves at least
            // one character of the name: "a.adt" with its quotes has 7 characters and is cut,
            // ".adt" alone has 6 and is left.
            if (token.kind == SqlTokenKind::QuotedName && token.text.size() > 6
                && token.text.mid(token.text.size() - 5, 4).compare(QLatin1String(".adt"), Qt::CaseInsensitive) == 0) {
                token.text = token.text.left(token.text.size() - 5) + token.text.right(1);
                continue;
            }
            if (token.kind != SqlTokenKind::Word)
                continue;
            // Looks at the very next tokens and not at the next significant ones, so the suffix is
            // dropped only when it is written without blanks.
            const int dot = i + 1;
            const int ext = i + 2;
            if (ext < Size() && t_[dot].text == "." && t_[ext].kind == SqlTokenKind::Word && Lower(ext) == "adt") {
                Blank(dot);
                Blank(ext);
            }
        }
    }

    // "*" and "alias.*" of a dictionary table list its fields in the dictionary's order when a
    // field added at a position is stored as the table's last column: readers by position expect
    // it where the dictionary puts it. A bare "*" is expanded only when the statement reads one
    // table, so that nothing else can be meant.
    void ExpandStars()
    {
        for (int i = 0; i < Size(); ++i) {
            if (t_[i].kind != SqlTokenKind::Operator || t_[i].text != "*")
                continue;
            // What stands before the star tells a column list from a product or a count: in "a *
            // b" it is a name, in "count(*)" a bracket, and neither is expanded.
            const int before = Prev(i);
            if (Is(before, ".") && IsName(Prev(before))) {
                const QString qualifier = Unquoted(t_[Prev(before)]);
                const auto def = aliases_.value(qualifier.toLower());
                if (def && def->storedInOtherOrder) {
                    // The whole list goes into the star's own token, so "p.*" becomes p."id",
                    // p."name" and so on, and the old dot and qualifier are emptied. The qualifier
                    // is emptied last because its text is still read for the list.
                    Blank(before);
                    const SqlToken& name = t_[Prev(before)];
                    // Emission folds only tokens that are quoted names, and this one is an
                    // operator, so a quoted qualifier and the field names need the server's
                    // spelling already here.
                    t_[i].text = FieldList(*def, (server_ && name.kind == SqlTokenKind::QuotedName ? ServerName(name) : name.text) + ".");
                    Blank(Prev(before));
                }
                continue;
            }
            const bool listItem = Is(before, "select") || Is(before, "distinct") || Is(before, "all") || Is(before, ",");
            // The count includes context tables and tables of sub-selects, and a table named twice
            // counts twice; in those cases the star stays as written.
            if (listItem && (Is(Next(i), "from") || Is(Next(i), ",")) && tables_.size() == 1
                && tables_.front()->storedInOtherOrder)
                t_[i].text = FieldList(*tables_.front(), QString());
        }
    }

    QString FieldList(const TableDef& def, const QString& qualifier) const
    {
        QStringList names;
        for (const FieldDef& field : def.fields)
            names << qualifier + QuoteSqlName(server_ ? FoldedName(field.name) : field.name);
        return names.join(QLatin1String(", "));
    }

    void CollectTables()
    {
        for (int i = 0; i < Size(); ++i) {
            if (!Significant(i) || t_[i].kind != SqlTokenKind::Word)
                continue;
            const QString word = Lower(i);
            if (word != "from" && word != "join" && word != "update" && word != "into")
                continue;
            int j = Next(i);
            for (;;) {
                // A bracketed part of the clause is jumped over here; the outer loop comes to the
                // "from" inside it later and enters its tables then.
                if (Is(j, "(")) {
                    j = Next(MatchingClose(j));
                } else if (IsName(j)) {
                    const QString table = Unquoted(t_[j]);
                    j = Next(j);
                    QString alias;
                    // The alias may follow with or without "as". In "from person p, contract as c"
                    // both tables are entered, each under its name and its alias.
                    if (Is(j, "as") && IsName(Next(j))) {
                        alias = Unquoted(t_[Next(j)]);
                        j = Next(Next(j));
                    } else if (IsName(j)) {
                        alias = Unquoted(t_[j]);
                        j = Next(j);
                    }
                    AddTable(table, alias);
                } else {
                    break;
                }
                // Only a FROM clause lists several tables with commas; after "join", "update" or
                // "into" one table is read.
                if (word != "from" || !Is(j, ","))
                    break;
                j = Next(j);
            }
        }
    }

    // The column a literal at token i is compared with, ranged over or set to.
    const FieldDef* ColumnOfLiteral(int i) const
    {
        const int p = Prev(i);
        const int n = Next(i);
        // Tries the places where a literal can meet a column, nearest first. A comparison may have
        // the column on either side, as in d = '1/2/2008' or '1/2/2008' < d, and the "=" of a SET
        // clause counts as one too.
        if (Valid(p) && t_[p].kind == SqlTokenKind::Operator && IsComparison(t_[p].text))
            return ColumnEndingAt(Prev(p));
        if (Valid(n) && t_[n].kind == SqlTokenKind::Operator && IsComparison(t_[n].text))
            return ColumnStartingAt(Next(n));
        // The lower bound stands right after "between", so the column ends just before that word,
        // or before the "not" in front of it.
        if (Is(p, "between"))
            return ColumnEndingAt(Is(Prev(p), "not") ? Prev(Prev(p)) : Prev(p));
        // The upper bound finds its column by stepping back over the lower one, which has to be a
        // single string literal. Without this test, the "and" could as well join two conditions.
        if (Is(p, "and") && Valid(Prev(p)) && t_[Prev(p)].kind == SqlTokenKind::String && Is(Prev(Prev(p)), "between")) {
            const int between = Prev(Prev(p));
            return ColumnEndingAt(Is(Prev(between), "not") ? Prev(Prev(between)) : Prev(between));
        }
        // A member of "col in ('...', '...')"; the members before it found the list's start.
        int j = p;
        while (Valid(j) && (t_[j].text == "," || ConvertsLiteral(j))) {
            // In ('a', 'b', 'c') the walk from 'c' stops at 'b', whose list start is known
            // already. This relies on the literals being visited from left to right, and keeps a
            // list of thousands of values from costing time by the square of its length.
            if (ConvertsLiteral(j) && listStartOf_.contains(j)) {
                j = listStartOf_.value(j);
                break;
            }
            j = Prev(j);
        }
        // Stored whatever the walk stopped at, even when that is no bracket, so the members after
        // this one do not repeat it.
        listStartOf_.insert(i, j);
        if (Is(j, "(") && Is(Prev(j), "in")) {
            const int in = Prev(j);
            return ColumnEndingAt(Is(Prev(in), "not") ? Prev(Prev(in)) : Prev(in));
        }
        return nullptr;
    }

    // A literal takes the form its column stores: ISO dates for date and timestamp columns, and
    // text without trailing blanks for character columns (which compare as if padded).
    void ConvertLiteral(int i, const FieldDef* field)
    {
        if (!field)
            return;
        if (t_[i].kind == SqlTokenKind::Number) {
            ConvertNumber(i, *field);
            return;
        }
        // 'Smith  ' becomes 'Smith' and a text of blanks only becomes ''. Stored text has no
        // trailing blanks, so an untrimmed literal would find nothing.
        if (field->type == aftCharacter || field->type == aftCiCharacter) {
            const QString text = Unquoted(t_[i]);
            qsizetype end = text.size();
            while (end > 0 && text[end - 1] == u' ')
                --end;
            if (end < text.size())
                t_[i].text = QuoteSqlText(text.left(end));
            return;
        }
        if (field->type != aftDate && field->type != aftTimestamp)
            return;
        // '1/2/2008' becomes '2008-01-02' for a date column and '2008-01-02 00:00:00' for a
        // timestamp. Text that IsoDateOf does not read, such as a date already in ISO form, is
        // left as it is.
        if (const auto iso = IsoDateOf(Unquoted(t_[i]), field->type == aftTimestamp))
            t_[i].text = QuoteSqlText(*iso);
    }

    // The server compares and stores by type, where SQLite converts freely: a number compared
    // with or set to a logical column is false or true, and one compared with or set to a
    // character column is its text.
    void ConvertNumber(int i, const FieldDef& field)
    {
        // Any number but zero is true, and a number such as 12 against a character column becomes
        // '12'. The token is still of the number kind afterwards, so ConvertsLiteral goes on
        // recognising it as a member of a list.
        if (field.type == aftLogical)
            t_[i].text = t_[i].text.toDouble() != 0 ? QStringLiteral("true") : QStringLiteral("false");
        else if (field.type == aftCharacter || field.type == aftCiCharacter || field.type == aftMemo)
            t_[i].text = QuoteSqlText(t_[i].text);
    }

    bool ConvertsLiteral(int i) const
    {
        return t_[i].kind == SqlTokenKind::String || (server_ && t_[i].kind == SqlTokenKind::Number);
    }

    void ConvertLiterals()
    {
        // The direction matters: ColumnOfLiteral builds on what it found for the literals further
        // left.
        for (int i = 0; i < Size(); ++i) {
            if (ConvertsLiteral(i))
                ConvertLiteral(i, ColumnOfLiteral(i));
        }
    }

    // insert into t (a, b) values ('1/2/2008', ...): the literal takes the type of its column.
    void ConvertInsertValues()
    {
        for (int i = 0; i < Size(); ++i) {
            if (!Is(i, "into") || !IsName(Next(i)))
                continue;
            const int tableAt = Next(i);
            const auto def = lookup_ ? lookup_(Unquoted(t_[tableAt])) : nullptr;
            if (!def)
                continue;
            QStringList columns;
            int j = Next(tableAt);
            // The names in the brackets say which column each value belongs to. Without such a
            // list the values are matched with the table's fields in the order of its definition.
            if (Is(j, "(")) {
                const int close = MatchingClose(j);
                for (int k = Next(j); k < close; k = Next(k)) {
                    if (IsName(k))
                        columns << Unquoted(t_[k]);
                }
                j = Next(close);
            } else {
                for (const FieldDef& field : def->fields)
                    columns << field.name;
            }
            // An insert that takes its rows from a select has no value lists to convert.
            if (!Is(j, "values"))
                continue;
            // Goes through the rows of "values (...), (...)": from the closing bracket one step
            // reaches the comma and a second the next opening bracket. The loop ends at the first
            // row without a comma after it.
            for (int open = Next(j); Is(open, "("); open = Next(Next(MatchingClose(open)))) {
                ConvertValueRow(*def, columns, open);
                if (!Is(Next(MatchingClose(open)), ","))
                    break;
            }
        }
    }

    void ConvertValueRow(const TableDef& def, const QStringList& columns, int open)
    {
        const int close = MatchingClose(open);
        // Counts the commas outside inner brackets. In (7, f(1, 2), '1/2/2008') the date is at
        // position 2, as the comma inside the call stands at depth 1. Literals inside a call are
        // arguments and not the column's value, so they are left alone.
        int position = 0;
        int depth = 0;
        for (int k = Next(open); k < close; k = Next(k)) {
            if (t_[k].text == "(")
                ++depth;
            else if (t_[k].text == ")")
                --depth;
            else if (depth == 0 && t_[k].text == ",")
                ++position;
            else if (depth == 0 && ConvertsLiteral(k) && position < columns.size())
                ConvertLiteral(k, def.FindField(columns[position]));
        }
    }

    void ConvertBooleans()
    {
        for (int i = 0; i < Size(); ++i) {
            if (t_[i].kind != SqlTokenKind::Word || (Lower(i) != "true" && Lower(i) != "false"))
                continue;
            // After a dot the word is a column's name, and before a bracket a function's, so
            // neither is a truth value.
            if (Is(Prev(i), ".") || Is(Next(i), "("))
                continue;
            t_[i].text = Lower(i) == "true" ? QStringLiteral("1") : QStringLiteral("0");
        }
    }

    void RewriteTop()
    {
        for (int i = 0; i < Size(); ++i) {
            if (!Is(i, "select"))
                continue;
            int top = Next(i);
            // The word top may follow distinct or all: "select distinct top 5 name from t" becomes
            // "select distinct name from t LIMIT 5".
            if (Is(top, "distinct") || Is(top, "all"))
                top = Next(top);
            const int count = Next(top);
            // Only a plain number is moved. Any other count, such as a parameter, stays where it
            // is, and so does the word top.
            if (!Is(top, "top") || !Valid(count) || t_[count].kind != SqlTokenKind::Number)
                continue;
            const bool spaceFollows = count + 1 < Size() && t_[count + 1].kind == SqlTokenKind::Space;
            // One blank after the count goes with it, so that the words around the gap are not
            // left two blanks apart.
            Skip(top, spaceFollows ? count + 2 : count + 1);
            // The limit is written before the token that ends this select: the bracket closing a
            // sub-select, a semicolon, or the end of the text. It therefore lands after an ORDER
            // BY, where both engines want it.
            inserts_[EndOfStatement(count)].push_back({QStringLiteral(" LIMIT ") + t_[count].text, -1, -1, QString()});
        }
    }

    int JoinConditionEnd(int on) const
    {
        // The condition runs to the next join or clause word outside its own brackets. A closing
        // bracket that brings the depth below zero belongs to something around the join and ends
        // it as well.
        int depth = 0;
        for (int i = Next(on); i < Size(); i = Next(i)) {
            if (t_[i].text == "(")
                ++depth;
            else if (t_[i].text == ")" && --depth < 0)
                return i;
            if (depth > 0)
                continue;
            const QString w = Lower(i);
            if (w == ";" || w == "where" || w == "join" || w == "inner" || w == "left" || w == "right"
                || w == "cross" || w == "order" || w == "group" || w == "limit")
                return i;
        }
        return Size();
    }

    struct UpdateShape {
        QString target;  // lower case
        int end = 0;
        int from = -1;
        int where = -1;
    };

    // The parts of "update T set ... from ... [where ...]"; SET loses qualifiers naming T.
    std::optional<UpdateShape> ReadUpdateFrom()
    {
        // Starting from -1 gives the first significant token, so only a text that begins with the
        // update is treated.
        const int update = Next(-1);
        if (!Is(update, "update") || !IsName(Next(update)))
            return std::nullopt;
        UpdateShape shape;
        const int targetAt = Next(update);
        shape.target = Unquoted(t_[targetAt]).toLower();
        shape.end = EndOfStatement(targetAt);
        int depth = 0;
        for (int i = Next(targetAt); i < shape.end; i = Next(i)) {
            // Words inside brackets belong to sub-selects, so a FROM or WHERE in them is not taken
            // for the update's own.
            if (t_[i].text == "(" || t_[i].text == ")")
                depth += t_[i].text == "(" ? 1 : -1;
            else if (depth == 0 && Is(i, "from") && shape.from < 0)
                shape.from = i;
            else if (depth == 0 && Is(i, "where"))
                shape.where = i;
            else if (depth == 0 && shape.from < 0 && t_[i].text == "." && Unquoted(t_[Prev(i)]).toLower() == shape.target
                     && Is(Next(Next(i)), "=")) {
                Blank(Prev(i));  // SET takes bare column names
                Blank(i);
            }
        }
        if (shape.from < 0)
            return std::nullopt;
        return shape;
    }

    // Takes "[inner] join T on cond" (or "T [inner] join") out of the FROM clause; the range of
    // cond, or nullopt when T does not stand there without an alias.
    std::optional<std::pair<int, int>> DetachJoinedTarget(const UpdateShape& shape)
    {
        // Only the part between FROM and WHERE is searched, or up to the statement's end when
        // there is no WHERE.
        const int last = shape.where < 0 ? shape.end : shape.where;
        for (int i = Next(shape.from); i < last; i = Next(i)) {
            // The first mention of the target decides. Where it stands in neither of the two forms
            // below, the joins are left as they are.
            if (!IsName(i) || Unquoted(t_[i]).toLower() != shape.target)
                continue;
            const int before = Prev(i);
            // A join without a condition is left as written, for the engine to refuse.
            if (Is(before, "join") && Is(Next(i), "on")) {
                const int joinStart = Is(Prev(before), "inner") ? Prev(before) : before;
                const int on = Next(i);
                if (Next(on) >= JoinConditionEnd(on))
                    return std::nullopt;
                // Two skips and not one, because the condition is written again at another place.
                // The first takes out "inner join T on"; the second starts exactly at the
                // condition, where EmitRange can be told to ignore it.
                Skip(joinStart, Next(on));
                Skip(Next(on), JoinConditionEnd(on));
                return std::make_pair(Next(on), JoinConditionEnd(on));
            }
            const int join = Is(Next(i), "inner") ? Next(Next(i)) : Next(i);
            const int on = Next(Next(join));
            // In "from T inner join X on cond" the target stands first. X has to be followed
            // directly by "on", so a joined table with an alias is not matched here.
            if (before == shape.from && Is(join, "join") && IsName(Next(join)) && Is(on, "on")) {
                if (Next(on) >= JoinConditionEnd(on))
                    return std::nullopt;
                // Leaves "from X": the target and the join words go up to X, and a second skip
                // takes "on" and its condition.
                Skip(i, Next(join));
                Skip(on, JoinConditionEnd(on));
                return std::make_pair(Next(on), JoinConditionEnd(on));
            }
            return std::nullopt;
        }
        return std::nullopt;
    }

    // update T set T.a = X.b from X inner join T on cond [where w]
    //   -> update T set a = X.b from X where (cond) [and (w)]
    void RewriteUpdateFrom()
    {
        const auto shape = ReadUpdateFrom();
        const auto condition = shape ? DetachJoinedTarget(*shape) : std::nullopt;
        if (!condition)
            return;
        const auto [begin, end] = *condition;
        if (shape->where >= 0) {
            // Both conditions get brackets, because an OR in either would otherwise bind more
            // weakly than the AND that joins them: a OR b AND c means a OR (b AND c).
            inserts_[Next(shape->where)].push_back({QStringLiteral("("), begin, end, QStringLiteral(") AND (")});
            inserts_[shape->end].push_back({QStringLiteral(")"), -1, -1, QString()});
        } else {
            inserts_[shape->end].push_back({QStringLiteral(" WHERE "), begin, end, QString()});
        }
        // Marks the condition's first token, so that its own skip does not empty it when it is
        // written in its new place.
        movedFrom_.insert(begin);
    }

    int LikeOperandEnd(int begin)
    {
        static const QSet<QString> stops{"and", "or", "escape", "order", "group", "having", "limit", "union",
                                         "then", "when", "else", "end", "like"};
        // The operand ends at the first of these words, a comma or a semicolon at its own depth,
        // or at the bracket around it. It has its own memory of answers, separate from that of
        // EndOfStatement, because the stops differ.
        return Ahead(likeOperandEnd_, begin, [this](int k) {
            return t_[k].text == "," || t_[k].text == ";" || (t_[k].kind == SqlTokenKind::Word && stops.contains(Lower(k)));
        });
    }

    // The server's LIKE takes a backslash as its escape unless told otherwise; ours has none.
    void AddLikeEscapes()
    {
        for (int i = 0; i < Size(); ++i) {
            if (!Is(i, "like") || !Significant(i))
                continue;
            const int patternBegin = Next(i);
            // Steps back to the last significant token, so that the blanks before the next clause
            // stay outside the pattern.
            const int patternEnd = Prev(LikeOperandEnd(patternBegin)) + 1;
            // An empty escape string turns escaping off in Postgres, so a backslash in the pattern
            // stands for itself, as on SQLite. A LIKE that names its own escape keeps it.
            if (patternBegin < patternEnd && !Is(Next(patternEnd - 1), "escape"))
                inserts_[patternEnd].push_back({QStringLiteral(" ESCAPE ''"), -1, -1, QString()});
        }
    }

    // LIKE on a case-insensitive column stays the engine's LIKE, which ignores ASCII case as
    // the column's collation does; any other LIKE respects case and becomes GLOB.
    void MarkLikes()
    {
        for (int i = 0; i < Size(); ++i) {
            if (!Is(i, "like") || !Significant(i))
                continue;
            // In "name not like ..." the column stands before the "not"; the word itself is
            // written unchanged, which gives "not GLOB".
            int lhsEnd = Prev(i);
            if (Is(lhsEnd, "not"))
                lhsEnd = Prev(lhsEnd);
            const FieldDef* field = ColumnEndingAt(lhsEnd);
            // Only a known case-insensitive column keeps LIKE. An expression or a column that was
            // not found counts as respecting case and goes on to GLOB.
            if (field && field->type == aftCiCharacter)
                continue;
            LikeRewrite like;
            like.patternBegin = Next(i);
            like.patternEnd = Prev(LikeOperandEnd(like.patternBegin)) + 1;
            like.end = like.patternEnd;
            const int escape = Next(like.patternEnd - 1);
            if (Is(escape, "escape")) {
                // The escape operand is taken out with the pattern, since GLOB has no escape
                // clause; EmitGlob works it into the pattern or passes it on.
                like.escapeBegin = Next(escape);
                like.escapeEnd = Prev(LikeOperandEnd(like.escapeBegin)) + 1;
                like.end = like.escapeEnd;
            }
            if (like.patternBegin < like.patternEnd)
                likes_.insert(i, like);
        }
    }

    bool IsLiteral(int begin, int end) const
    {
        // Holds when the range is one string token, with nothing but blanks or comments after it;
        // 'a' || x is not a literal.
        return begin < end && t_[begin].kind == SqlTokenKind::String && Next(begin) >= end;
    }

    // The pattern as GLOB: a literal pattern (and escape) converted here, any other by qor_glob
    // when the statement runs.
    void EmitGlob(const LikeRewrite& like, QString& out)
    {
        const bool literalEscape = like.escapeBegin < 0 || IsLiteral(like.escapeBegin, like.escapeEnd);
        if (IsLiteral(like.patternBegin, like.patternEnd) && literalEscape) {
            const QString escape = like.escapeBegin < 0 ? QString() : Unquoted(t_[like.escapeBegin]);
            // An empty escape means none. A literal of more than one character cannot be applied
            // here and is passed to qor_glob with the pattern.
            if (escape.size() <= 1) {
                const QChar escapeChar = escape.isEmpty() ? QChar() : escape[0];
                out += QuoteSqlText(LikePatternAsGlob(Unquoted(t_[like.patternBegin]), escapeChar));
                return;
            }
        }
        out += QLatin1String("qor_glob(");
        Emit(like.patternBegin, like.patternEnd, out);
        if (like.escapeBegin >= 0) {
            out += QLatin1String(", ");
            Emit(like.escapeBegin, like.escapeEnd, out);
        }
        out += u')';
    }

    static bool Rewritten(const QString& name)
    {
        // Tested before the arguments are split, so that a call the engines take as it is costs
        // one lookup. A function handled below has to be listed here as well, in lower case, or
        // its rewrite is never reached.
        static const QSet<QString> names{"lcase", "ucase", "substring", "isnull", "empty", "concat",
                                         "left", "right", "convert"};
        return names.contains(name);
    }

    // The token ranges between a call's top-level commas; none for empty parentheses. Inner
    // parentheses are jumped over, so each token is looked at by its innermost call only.
    std::vector<std::pair<int, int>> CallArguments(int open, int close) const
    {
        std::vector<std::pair<int, int>> args;
        if (Next(open) >= close)
            return args;
        int start = open + 1;
        for (int i = open + 1; i < close; ++i) {
            if (t_[i].kind != SqlTokenKind::Punct)
                continue;
            if (t_[i].text == "(") {
                // Continues at the inner closing bracket, so a comma in a nested call does not
                // split this one: f(a, g(b, c)) has two arguments.
                i = std::min(MatchingClose(i), close);
            } else if (t_[i].text == ",") {
                args.emplace_back(start, i);
                start = i + 1;
            }
        }
        args.emplace_back(start, close);
        return args;
    }

    // An argument's text without the blanks around it, appended to out.
    void EmitTrimmed(std::pair<int, int> range, QString& out)
    {
        auto [begin, end] = range;
        // A blank with an insertion or a skip attached is not passed over, because what is
        // attached to it would be lost with it.
        while (begin < end && t_[begin].kind == SqlTokenKind::Space && !inserts_.contains(begin) && !skip_.contains(begin))
            ++begin;
        // Remembers where this argument begins in out, since only text from there on may be
        // trimmed; what stands before it belongs to the surrounding call.
        const qsizetype start = out.size();
        Emit(begin, end, out);
        qsizetype last = out.size();
        while (last > start && out[last - 1].isSpace())
            --last;
        out.truncate(last);
        qsizetype first = start;
        while (first < out.size() && out[first].isSpace())
            ++first;
        if (first > start)
            out.remove(start, first - start);
    }

    // For arguments that are needed more than once. Writing them to a string of their own and
    // copying that avoids walking the nested calls again for each use.
    QString Trimmed(std::pair<int, int> range)
    {
        QString text;
        EmitTrimmed(range, text);
        return text;
    }

    // The engine's type for a convert() target written as one word; nullptr for any other.
    const char* ConvertTarget(std::pair<int, int> range) const
    {
        const int word = Next(range.first - 1);
        // Expects exactly one word. With anything more, such as a length in brackets, the target
        // counts as unknown and the convert call is left as written.
        if (word >= range.second || Next(word) < range.second || t_[word].kind != SqlTokenKind::Word)
            return nullptr;
        const QString type = t_[word].text.toUpper();
        if (type == "SQL_INTEGER" || type == "SQL_SMALLINT" || type == "SQL_BIGINT")
            return "INTEGER";
        if (type == "SQL_CHAR" || type == "SQL_VARCHAR" || type == "SQL_WCHAR" || type == "SQL_WVARCHAR")
            return "TEXT";
        if (type == "SQL_DOUBLE" || type == "SQL_FLOAT" || type == "SQL_NUMERIC" || type == "SQL_MONEY")
            return "REAL";
        if (type == "SQL_DATE")
            return "date";
        return nullptr;
    }

    // Appends the engine's form of a server function call; false (nothing appended) for a call
    // it keeps. Each argument is emitted once, straight into out, so that nested calls cost time
    // in proportion to their length.
    bool RewriteCall(int nameAt, int open, int close, QString& out)
    {
        const QString name = Lower(nameAt);
        if (!Rewritten(name))
            return false;
        if (server_)
            return RewriteServerCall(name, open, close, out);
        const std::vector<std::pair<int, int>> args = CallArguments(open, close);
        const size_t count = args.size();
        // For functions that differ in name only; the arguments keep their blanks and are still
        // rewritten inside.
        auto withArguments = [&](QLatin1String function) {
            out += function;
            out += u'(';
            if (args.empty())
                Emit(open + 1, close, out);
            for (size_t k = 0; k < count; ++k) {
                if (k > 0)
                    out += u',';
                Emit(args[k].first, args[k].second, out);
            }
            out += u')';
            return true;
        };
        if (name == "lcase")
            return withArguments(QLatin1String("lower"));
        if (name == "ucase")
            return withArguments(QLatin1String("upper"));
        if (name == "substring")
            return withArguments(QLatin1String("substr"));
        if (name == "isnull" && count == 2)
            return withArguments(QLatin1String("ifnull"));
        // The value appears twice, so nesting doubles the text at each level: 20 calls inside each
        // other would hold the innermost value about a million times. CheckGrowth stops that.
        if (name == "empty" && count == 1) {
            const QString value = Trimmed(args[0]);
            out += "((" + value + ") IS NULL OR rtrim(" + value + ") = '')";
            return true;
        }
        // Joining with NULL gives NULL, so each argument falls back to an empty text: concat(a, b)
        // becomes (ifnull(a, '') || ifnull(b, '')).
        if (name == "concat" && count >= 2) {
            out += u'(';
            for (size_t k = 0; k < count; ++k) {
                out += k > 0 ? QLatin1String(" || ifnull(") : QLatin1String("ifnull(");
                EmitTrimmed(args[k], out);
                out += QLatin1String(", '')");
            }
            out += u')';
            return true;
        }
        if (name == "left" && count == 2) {
            out += QLatin1String("substr(");
            EmitTrimmed(args[0], out);
            out += QLatin1String(", 1, ");
            EmitTrimmed(args[1], out);
            out += u')';
            return true;
        }
        // A negative start makes substr count from the end, so right(x, 3) is substr(x, -(3)). The
        // CASE is needed for a length of 0, where substr(x, 0) would give the whole text and not
        // an empty one.
        if (name == "right" && count == 2) {
            const QString length = Trimmed(args[1]);
            out += "(CASE WHEN (" + length + ") > 0 THEN substr(";
            EmitTrimmed(args[0], out);
            out += ", -(" + length + ")) ELSE '' END)";
            return true;
        }
        if (name == "convert" && count == 2) {
            const char* type = ConvertTarget(args[1]);
            if (!type)
                return false;
            // SQLite has no date type, and a cast to that name reads a number from the text:
            // '2008-01-02' would become 2008. The date() function keeps it a date.
            const bool date = std::strcmp(type, "date") == 0;
            out += date ? QLatin1String("date(") : QLatin1String("CAST(");
            EmitTrimmed(args[0], out);
            if (!date) {
                out += QLatin1String(" AS ");
                out += QLatin1String(type);
            }
            out += u')';
            return true;
        }
        return false;
    }

    // An argument as text, as SQLite's string functions take any value.
    void EmitAsText(std::pair<int, int> range, QString& out)
    {
        out += QLatin1String("CAST((");
        EmitTrimmed(range, out);
        out += QLatin1String(") AS text)");
    }

    static const char* ServerConvertTarget(const char* type)
    {
        // Takes only what ConvertTarget returned, which must not be null; the one name not
        // compared here is "date".
        if (std::strcmp(type, "INTEGER") == 0)
            return "bigint";
        if (std::strcmp(type, "TEXT") == 0)
            return "text";
        if (std::strcmp(type, "REAL") == 0)
            return "double precision";
        return "date";
    }

    // A value as a whole number the way a data folder converts it: the number a text begins
    // with ("12A" is 12, "abc" 0), where the server's own cast refuses such a text outright.
    static bool EmitServerInteger(const QString& value, QString& out)
    {
        // A NULL has to be caught first, because coalesce would turn it into 0 along with texts
        // that hold no number. The pattern allows leading blanks and a sign and stops at the first
        // other character, so ' -7.9' gives -7.
        out += "(CASE WHEN (" + value + ") IS NULL THEN NULL ELSE CAST(coalesce(substring(CAST((" + value +
               ") AS text) from '^\\s*([-+]?[0-9]+)'), '0') AS bigint) END)";
        return true;
    }

    // The server's form of the calls RewriteCall turns into SQLite's. Kept out of line: nested
    // calls recurse through RewriteCall, whose frame must stay small for deep nesting.
    [[gnu::noinline]] bool RewriteServerCall(const QString& name, int open, int close, QString& out)
    {
        const std::vector<std::pair<int, int>> args = CallArguments(open, close);
        const size_t count = args.size();
        // With asText the first argument is cast to text, since the server's string functions do
        // not take a number or a date. Further arguments, such as a start position, keep their
        // type.
        auto call = [&](QLatin1String function, bool asText) {
            out += function;
            out += u'(';
            for (size_t k = 0; k < count; ++k) {
                if (k > 0)
                    out += QLatin1String(", ");
                if (asText && k == 0)
                    EmitAsText(args[k], out);
                else
                    EmitTrimmed(args[k], out);
            }
            out += u')';
            return true;
        };
        if (name == "lcase")
            return call(QLatin1String("lower"), true);
        if (name == "ucase")
            return call(QLatin1String("upper"), true);
        // Only the form with commas is renamed. "substring(x from 2)" counts as one argument and
        // stays, as the server reads that form itself.
        if (name == "substring" && (count == 2 || count == 3))
            return call(QLatin1String("substr"), true);
        // No cast to text here, so that the result keeps the type of its value.
        if (name == "isnull" && count == 2)
            return call(QLatin1String("coalesce"), false);
        // The NULL test takes the value as it is, while rtrim needs it as text, so the argument is
        // emitted twice, each time in another form.
        if (name == "empty" && count == 1) {
            out += QLatin1String("((");
            EmitTrimmed(args[0], out);
            out += QLatin1String(") IS NULL OR rtrim(");
            EmitAsText(args[0], out);
            out += QLatin1String(") = '')");
            return true;
        }
        if (name == "concat" && count >= 2) {
            out += u'(';
            for (size_t k = 0; k < count; ++k) {
                out += k > 0 ? QLatin1String(" || coalesce(") : QLatin1String("coalesce(");
                EmitAsText(args[k], out);
                out += QLatin1String(", '')");
            }
            out += u')';
            return true;
        }
        // On the server a negative length means all but that many characters, so left('abcd', -1)
        // would be 'abc'. The CASE gives an empty text for zero and below, and the cast is there
        // because the functions want an integer.
        if ((name == "left" || name == "right") && count == 2) {
            const QString length = Trimmed(args[1]);
            out += "(CASE WHEN (" + length + ") > 0 THEN " + name + "(";
            EmitAsText(args[0], out);
            out += ", (" + length + ")::integer) ELSE '' END)";
            return true;
        }
        if (name == "convert" && count == 2) {
            const char* type = ConvertTarget(args[1]);
            if (!type)
                return false;
            if (std::strcmp(type, "INTEGER") == 0)
                return EmitServerInteger(Trimmed(args[0]), out);
            out += QLatin1String("CAST((");
            EmitTrimmed(args[0], out);
            out += QLatin1String(") AS ");
            out += QLatin1String(ServerConvertTarget(type));
            out += u')';
            return true;
        }
        return false;
    }

    void EmitInsert(const Insert& insert, QString& out)
    {
        out += insert.before;
        // Emitted as a moved range, which is what lets the condition taken out of a join appear
        // here although its old place is skipped.
        if (insert.b >= 0)
            EmitRange(insert.b, insert.e, true, out);
        out += insert.after;
        CheckGrowth(out);
    }

    void LimitGrowth()
    {
        // Measured after the rewrites and before emission, so an expanded star list or an inserted
        // clause raises the limit in step. Statement text of 100 characters allows 16 * 100 + 4096
        // = 5696.
        qsizetype written = 0;
        for (const SqlToken& token : t_)
            written += token.text.size();
        for (const std::vector<Insert>& inserts : std::as_const(inserts_)) {
            for (const Insert& insert : inserts)
                written += insert.before.size() + insert.after.size();
        }
        growthLimit_ = kDialectGrowth * written + kDialectGrowthAllowance;
    }

    void CheckGrowth(const QString& out) const
    {
        // Asked at each token and after each insertion, so a text that doubles with every level is
        // stopped while it grows and not once it has filled the memory.
        if (out.size() > growthLimit_)
            throw EADSDatabaseError(QStringLiteral("The statement nests too many calls that repeat their arguments "
                                                   "to be translated."),
                                    EADSDatabaseError::SqlSyntax, sql_);
    }

    // The whole statement: the text of every token, with the rewrites, the skipped ranges and
    // what is inserted, the end's insertions last.
    QString EmitStatement()
    {
        // Has to come before the first Emit: the limit is 0 until then, and anything written would
        // be refused.
        LimitGrowth();
        QString out;
        out.reserve(Size() * 4);
        Emit(0, Size(), out);
        // What is noted for the position after the last token, such as the LIMIT of a select
        // without a semicolon, is never reached by a range and is written here.
        for (const Insert& insert : inserts_.value(Size()))
            EmitInsert(insert, out);
        return out;
    }

    void Emit(int begin, int end, QString& out) { EmitRange(begin, end, false, out); }

    // Tokens [begin, end) appended to out. A range never emits the insertions at its end: they
    // belong to the position after it, which only the whole statement reaches.
    void EmitRange(int begin, int end, bool moved, QString& out)
    {
        for (int i = begin; i < end;) {
            CheckGrowth(out);
            // Insertions come before the test for a skip, so text noted at the first token of a
            // skipped range still appears.
            if (const auto inserts = inserts_.constFind(i); inserts != inserts_.constEnd()) {
                for (const Insert& insert : *inserts)
                    EmitInsert(insert, out);
            }
            // A moved range would jump over itself at its first token, where the skip that removed
            // it begins. That one skip is ignored there; others inside the range still hold.
            if (skip_.contains(i) && !(moved && i == begin && movedFrom_.contains(i))) {
                i = skip_.value(i);
                continue;
            }
            // The rewrite replaces the LIKE, its pattern and its escape together, so it applies
            // only where the range holds them all.
            if (const auto like = likes_.constFind(i); like != likes_.constEnd() && like->end <= end) {
                out += QLatin1String("GLOB ");
                EmitGlob(*like, out);
                i = like->end;
                continue;
            }
            // A word after a dot is a column or belongs to a qualifier, so "t.left" is not taken
            // for the function.
            if (t_[i].kind == SqlTokenKind::Word && !Is(Prev(i), ".")) {
                const int open = Next(i);
                if (open < end && Is(open, "(")) {
                    const int close = MatchingClose(open);
                    // When the call is rewritten its arguments have been written too, so the walk
                    // goes on after the closing bracket. Otherwise only the name is written, and
                    // the arguments are reached as ordinary tokens.
                    if (close < end && RewriteCall(i, open, close, out)) {
                        i = close + 1;
                        continue;
                    }
                }
            }
            // Unquoted words need no folding, as the server puts them in lower case itself; quoted
            // ones it would take letter by letter.
            if (!t_[i].text.isEmpty())
                out += server_ && t_[i].kind == SqlTokenKind::QuotedName ? ServerName(t_[i]) : t_[i].text;
            ++i;
        }
        CheckGrowth(out);
    }

    const QString& sql_;
    std::vector<SqlToken> t_;
    TableLookup lookup_;
    std::vector<std::shared_ptr<const TableDef>> tables_;
    QHash<QString, std::shared_ptr<const TableDef>> aliases_;
    // From the first token left out to the token where emission goes on.
    QHash<int, int> skip_;
    QSet<int> movedFrom_;
    // By the token they stand in front of; Size() stands for the end of the statement. Several at
    // one place are written in the order they were noted.
    QHash<int, std::vector<Insert>> inserts_;
    QHash<int, LikeRewrite> likes_;
    std::vector<int> closeOf_;
    std::vector<int> statementEnd_;
    std::vector<int> likeOperandEnd_;
    // Only a memory of walks already made, which is why the const ColumnOfLiteral may fill it.
    mutable QHash<int, int> listStartOf_;
    qsizetype growthLimit_ = 0;
    bool server_ = false;
};

}  // namespace

std::vector<SqlToken> TokenizeSql(const QString& s)
{
    // Each character of the text goes into exactly one token, so the texts joined together give
    // the statement back. The order of the tests matters: comments before operators, or "--" would
    // be two minus signs, and numbers before words, as digits count as word characters.
    std::vector<SqlToken> tokens;
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar c = s[i];
        const QChar n = i + 1 < s.size() ? s[i + 1] : QChar();
        qsizetype end = i + 1;
        SqlTokenKind kind = SqlTokenKind::Punct;
        if (c.isSpace()) {
            kind = SqlTokenKind::Space;
            while (end < s.size() && s[end].isSpace())
                ++end;
        } else if ((c == u'-' && n == u'-') || (c == u'/' && n == u'/')) {
            kind = SqlTokenKind::Comment;
            // The comment stops before the line break, which becomes a blank token and keeps
            // ending the comment when the statement is written out.
            end = s.indexOf(u'\n', i);
            end = end < 0 ? s.size() : end;
        } else if (c == u'/' && n == u'*') {
            kind = SqlTokenKind::Comment;
            end = s.indexOf(QLatin1String("*/"), i + 2);
            end = end < 0 ? s.size() : end + 2;
        } else if (c == u'\'') {
            kind = SqlTokenKind::String;
            end = ScanQuoted(s, i, u'\'');
        } else if (c == u'"') {
            kind = SqlTokenKind::QuotedName;
            end = ScanQuoted(s, i, u'"');
        } else if (c == u'[') {
            kind = SqlTokenKind::QuotedName;
            end = ScanQuoted(s, i, u']');
        } else if (c.isDigit() || (c == u'.' && n.isDigit())) {
            // A number may begin with its point, as in ".5"; a point followed by anything but a
            // digit is punctuation.
            kind = SqlTokenKind::Number;
            end = ScanNumber(s, i);
        } else if (c == u'?' || (c == u':' && IsWordChar(n))) {
            kind = SqlTokenKind::Parameter;
            // Only a named parameter takes further characters: ":name" is one token, while "?" is
            // complete by itself.
            while (c == u':' && end < s.size() && IsWordChar(s[end]))
                ++end;
        } else if (IsWordChar(c)) {
            kind = SqlTokenKind::Word;
            while (end < s.size() && IsWordChar(s[end]))
                ++end;
        } else if (QStringLiteral("(),;.").contains(c)) {
            kind = SqlTokenKind::Punct;
        } else {
            kind = SqlTokenKind::Operator;
            end = ScanOperator(s, i);
        }
        tokens.push_back({kind, s.mid(i, end - i)});
        i = end;
    }
    return tokens;
}

QString QuoteSqlText(const QString& text)
{
    // The engine's parser ends a statement at a NUL, so a value holding one is spelled as the
    // concatenation of its pieces around char(0): the whole value survives.
    if (text.contains(QChar(u'\0'))) {
        // The pieces hold no NUL any more, so the inner calls go no deeper. The brackets make the
        // joined pieces one operand wherever the literal stood.
        QStringList pieces;
        for (const QString& piece : text.split(QChar(u'\0'))) pieces << QuoteSqlText(piece);
        return u'(' + pieces.join(QLatin1String(" || char(0) || ")) + u')';
    }
    QString doubled = text;
    doubled.replace(u'\'', QLatin1String("''"));
    return u'\'' + doubled + u'\'';
}

QString QuoteSqlName(const QString& name)
{
    QString doubled = name;
    doubled.replace(u'"', QLatin1String("\"\""));
    return u'"' + doubled + u'"';
}

std::optional<ProcedureCall> ParseProcedureCall(const QString& sql)
{
    std::vector<SqlToken> tokens;
    for (const SqlToken& token : TokenizeSql(sql)) {
        if (token.kind != SqlTokenKind::Space && token.kind != SqlTokenKind::Comment)
            tokens.push_back(token);
    }
    // The two words and a name are the least a call needs; any other statement gives nullopt and
    // is no error.
    if (tokens.size() < 3 || tokens[0].text.compare(QLatin1String("execute"), Qt::CaseInsensitive) != 0
        || tokens[1].text.compare(QLatin1String("procedure"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    ProcedureCall call;
    call.name = tokens[2].text;
    // Brackets and commas are passed over, so the arguments are simply the values in order: Foo('a
    // b', 3) gives "a b" and "3". A bare word is taken as text.
    for (size_t i = 3; i < tokens.size(); ++i) {
        const SqlToken& token = tokens[i];
        if (token.kind == SqlTokenKind::String || token.kind == SqlTokenKind::Number
            || token.kind == SqlTokenKind::Word || token.kind == SqlTokenKind::QuotedName)
            call.args << Unquoted(token);
    }
    return call;
}

std::optional<QString> IsoDateOf(const QString& text, bool timestamp)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*(\d{1,2})/(\d{1,2})/(\d{4})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?\s*([AaPp][Mm])?)?\s*$)"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // The month is written first, so "1/2/2008" is 2 January. The pattern lets "13/1/2008"
    // through, and the test for a valid date then refuses it.
    const QDate date(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
    if (!date.isValid())
        return std::nullopt;
    // Parts of the time that are not written convert to 0, so a date alone stands for midnight.
    int hour = m.captured(4).toInt();
    const QString ampm = m.captured(7).toUpper();
    // With AM or PM the hour runs from 1 to 12: "12:30 AM" is 00:30, "12:30 PM" stays 12:30 and
    // "1:05 PM" is 13:05. Without a marker the hour is read on the 24-hour clock.
    if (!ampm.isEmpty() && (hour < 1 || hour > 12))
        return std::nullopt;
    if (ampm == QLatin1String("PM") && hour < 12)
        hour += 12;
    if (ampm == QLatin1String("AM") && hour == 12)
        hour = 0;
    const QTime time(hour, m.captured(5).toInt(), m.captured(6).toInt());
    if (!time.isValid())
        return std::nullopt;
    QString iso = date.toString(QStringLiteral("yyyy-MM-dd"));
    // For a date column the time is dropped, but it had to be valid for the text to be accepted.
    if (timestamp)
        iso += time.toString(QStringLiteral(" HH:mm:ss"));
    return iso;
}

QString LikePatternAsGlob(const QString& pattern, QChar escape)
{
    QString glob;
    glob.reserve(pattern.size());
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        QChar c = pattern[i];
        // The escape is tested before the wildcards, so that the character after it loses its
        // meaning. With "!" as the escape, "10!%%" becomes "10%*": a percent sign, then any text.
        if (!escape.isNull() && c == escape) {
            if (++i == pattern.size())
                return glob + u'[';  // an unclosed class: matches nothing
            c = pattern[i];
        } else if (c == u'%') {
            glob += u'*';
            continue;
        } else if (c == u'_') {
            glob += u'?';
            continue;
        }
        // These characters are plain text in LIKE but have a meaning in GLOB, so each goes into a
        // class of its own: "5*%" becomes "5[*]*". An escaped character comes through here as
        // well.
        if (c == u'*' || c == u'?' || c == u'[')
            glob += u'[' + QString(c) + u']';
        else
            glob += c;
    }
    return glob;
}

namespace {

[[noreturn]] void RaiseNulCharacter(qsizetype at, const QString& what, const QString& text)
{
    throw EADSDatabaseError(QStringLiteral("The %1 holds a NUL character (at position %2); it is not run, as the "
                                           "database engine would read only what stands before it.")
                                .arg(what)
                                .arg(at + 1),
                            EADSDatabaseError::SqlSyntax, text);
}

}  // namespace

void RefuseNulCharacter(QStringView text, const QString& what)
{
    // The message shows each NUL as a backslash and a zero, so the text stays readable to its end.
    if (const qsizetype at = text.indexOf(QChar(u'\0')); at >= 0)
        RaiseNulCharacter(at, what, text.toString().replace(QChar(u'\0'), QLatin1String("\\0")));
}

void RefuseNulCharacter(const QByteArray& text, const QString& what)
{
    // The position counts bytes here, so after letters outside ASCII it is further on than the
    // character's place.
    if (const qsizetype at = text.indexOf('\0'); at >= 0)
        RaiseNulCharacter(at, what, QString::fromUtf8(text).replace(QChar(u'\0'), QLatin1String("\\0")));
}

QString AdaptSql(const QString& sql, const TableLookup& lookup, const QStringList& contextTables, SqlEngine engine)
{
    // Comes first, since a NUL left in the statement would make the engine run only the part
    // before it.
    RefuseNulCharacter(sql);
    return Adapter(sql, lookup, contextTables, engine).Run();
}

}  // namespace qor::db
