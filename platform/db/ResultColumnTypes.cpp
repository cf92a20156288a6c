/*
 * Works out the type of a select's result columns from the tables' definitions, by reading the
 * statement's text. ShapeOfSelect cuts the statement into its column expressions and the tables of
 * its from clause; FieldOfExpression then takes one expression with that shape and finds its field
 * through the caller's lookup. Calls and parentheses are followed inwards, CallField and
 * FieldOfExpression calling each other on ever shorter token lists. An expression that fits no
 * known form gives nothing rather than a guess.
 */
#include "platform/db/ResultColumnTypes.h"

#include <QSet>

namespace qor::db {
namespace {

using Tokens = std::vector<SqlToken>;

QString Lower(const SqlToken& token) { return token.text.toLower(); }

// A quoted name never counts as a keyword, so a column called "from" in quotes does not end the
// select list.
bool IsWord(const SqlToken& token, const char* word) {
    return token.kind == SqlTokenKind::Word && token.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool IsPunct(const SqlToken& token, const char* text) {
    return token.kind == SqlTokenKind::Punct && token.text == QLatin1String(text);
}

bool IsName(const SqlToken& token) {
    return token.kind == SqlTokenKind::Word || token.kind == SqlTokenKind::QuotedName;
}

QString NameOf(const SqlToken& token) {
    if (token.kind != SqlTokenKind::QuotedName) return token.text;
    return token.text.mid(1, token.text.size() - 2);
}

// With spaces and comments gone, the neighbour of a token is the next one that matters, which the
// index arithmetic below relies on.
Tokens Significant(const QString& sql) {
    Tokens tokens;
    for (SqlToken& token : TokenizeSql(sql))
        if (token.kind != SqlTokenKind::Space && token.kind != SqlTokenKind::Comment) tokens.push_back(std::move(token));
    return tokens;
}

// Words that end a table reference of the from clause.
bool EndsTableReference(const SqlToken& token) {
    static const QSet<QString> words{"where", "group", "order", "having", "limit", "union", "except", "intersect",
                                     "join", "inner", "left", "right", "cross", "outer", "natural", "on", "using",
                                     "window"};
    return token.kind == SqlTokenKind::Word && words.contains(Lower(token));
}

// "name [as] alias" of one table reference; i stands on its first token.
void ReadTableReference(const Tokens& t, size_t& i, SelectShape& shape) {
    if (i >= t.size() || !IsName(t[i])) return;
    QString table = NameOf(t[i++]);
    if (i + 1 < t.size() && IsPunct(t[i], ".") && IsName(t[i + 1])) {  // schema.table or table.adt
        if (!IsWord(t[i + 1], "adt")) table = NameOf(t[i + 1]);
        i += 2;
    }
    QString qualifier = table;
    if (i < t.size() && IsWord(t[i], "as")) ++i;
    // Without the check for ending words, "from orders where" would take "where" as the alias of
    // orders.
    if (i < t.size() && IsName(t[i]) && !EndsTableReference(t[i])) qualifier = NameOf(t[i++]);
    // Both lists grow together, so the same index gives a table and its qualifier: "archive.orders
    // o" adds "orders" and "o", and "orders" alone adds its own name twice.
    shape.tables << table;
    shape.qualifiers << qualifier;
}

void ReadFromClause(const Tokens& t, size_t i, SelectShape& shape) {
    int depth = 0;
    bool expectTable = true;
    for (; i < t.size(); ++i) {
        if (IsPunct(t[i], "(")) ++depth;
        else if (IsPunct(t[i], ")")) --depth;
        // Whatever stands inside parentheses is passed over, so a subquery's own tables and commas
        // are not taken for those of this clause.
        if (depth != 0) continue;
        if (expectTable && IsName(t[i])) {
            ReadTableReference(t, i, shape);
            expectTable = false;
            // ReadTableReference leaves i just past the reference and the loop adds one more;
            // stepping back keeps a comma or "join" that follows from being missed.
            --i;
            continue;
        }
        if (IsPunct(t[i], ",") || IsWord(t[i], "join")) expectTable = true;
        else if (IsWord(t[i], "where") || IsWord(t[i], "group") || IsWord(t[i], "order") || IsWord(t[i], "limit"))
            return;
    }
}

// The expression without its alias ("expr [as] name").
Tokens WithoutAlias(Tokens item) {
    // "sum(x) as total" loses two tokens, "sum(x) total" one. In "o.price" and "a + b" the last
    // name follows a dot or an operator, so it belongs to the expression and stays.
    if (item.size() >= 3 && IsWord(item[item.size() - 2], "as")) item.resize(item.size() - 2);
    else if (item.size() >= 2 && IsName(item.back()) && !IsPunct(item[item.size() - 2], ".") &&
             (IsName(item[item.size() - 2]) || IsPunct(item[item.size() - 2], ")") ||
              item[item.size() - 2].kind == SqlTokenKind::Number || item[item.size() - 2].kind == SqlTokenKind::String))
        item.pop_back();
    return item;
}

// A qualifier may be the alias or the table's own name. Without one, the tables are tried in from
// order and the first that has the column decides; a table the lookup does not know is passed
// over.
std::optional<FieldDef> ColumnField(const QString& qualifier, const QString& column, const SelectShape& shape,
                                    const TableLookup& lookup) {
    for (int t = 0; t < shape.tables.size(); ++t) {
        if (!qualifier.isEmpty() && shape.qualifiers[t].compare(qualifier, Qt::CaseInsensitive) != 0 &&
            shape.tables[t].compare(qualifier, Qt::CaseInsensitive) != 0)
            continue;
        const auto def = lookup(shape.tables[t]);
        if (const FieldDef* field = def ? def->FindField(column) : nullptr) return *field;
    }
    return std::nullopt;
}

// The first argument of a call that spans the whole expression: "name ( arg , ... )".
std::optional<Tokens> FirstArgument(const Tokens& e) {
    if (e.size() < 3 || !IsPunct(e[1], "(")) return std::nullopt;
    int depth = 0;
    bool inFirst = true;
    Tokens first;
    for (size_t i = 1; i < e.size(); ++i) {
        // If the bracket opened at the start closes before the last token, the call is only part
        // of the expression: "sum(a) + sum(b)" gives nothing, while "round(sum(x), 2)" gives
        // "sum(x)".
        if (IsPunct(e[i], "(")) ++depth;
        else if (IsPunct(e[i], ")") && --depth == 0) return i + 1 == e.size() ? std::optional<Tokens>(first) : std::nullopt;
        if (i == 1) continue;
        if (depth == 1 && IsPunct(e[i], ",")) inFirst = false;
        else if (inFirst) first.push_back(e[i]);
    }
    return std::nullopt;
}

// Only the type is set, so a computed number does not inherit the name or sizes of the column it
// came from.
FieldDef NumberField(TAdsFieldType type) {
    FieldDef field;
    field.type = type;
    return field;
}

// The function name must arrive in lower case. Count is an integer whatever it counts, so it is
// answered before the argument is looked at.
std::optional<FieldDef> CallField(const QString& function, const Tokens& argument, const SelectShape& shape,
                                  const TableLookup& lookup) {
    if (function == "count") return NumberField(aftInteger);
    const std::optional<FieldDef> inner = FieldOfExpression(argument, shape, lookup);
    const bool numeric = inner && (inner->type == aftMoney || inner->type == aftDouble || inner->type == aftInteger ||
                                   inner->type == aftAutoInc);
    if (function == "sum") {
        if (!numeric) return NumberField(aftDouble);
        // A sum over an auto-increment column is a plain integer; other numeric types stay, so a
        // sum of money is money.
        return NumberField(inner->type == aftAutoInc ? aftInteger : inner->type);
    }
    if (function == "total" || function == "avg") {
        return NumberField(numeric && inner->type == aftMoney ? aftMoney : aftDouble);
    }
    static const QSet<QString> keepType{"min", "max", "coalesce", "ifnull", "abs"};
    // The first argument's field is returned whole: "coalesce(price, 0)" takes its type from price
    // and the 0 is not looked at.
    if (keepType.contains(function)) return inner;
    if (function == "round") return NumberField(aftDouble);
    return std::nullopt;
}

}  // namespace

// A statement that does not begin with "select" gives an empty shape. "select a, coalesce(b, 0) c
// from t" gives the items "a" and "coalesce(b, 0)" and the table "t"; the depth count keeps the
// comma inside the call from splitting it.
SelectShape ShapeOfSelect(const QString& nativeSql) {
    const Tokens t = Significant(nativeSql);
    SelectShape shape;
    size_t i = 0;
    if (t.empty() || !IsWord(t[i++], "select")) return shape;
    if (i < t.size() && (IsWord(t[i], "distinct") || IsWord(t[i], "all"))) ++i;
    std::vector<Tokens> items(1);
    int depth = 0;
    for (; i < t.size(); ++i) {
        if (IsPunct(t[i], "(")) ++depth;
        else if (IsPunct(t[i], ")")) --depth;
        if (depth == 0 && IsWord(t[i], "from")) break;
        if (depth == 0 && IsPunct(t[i], ",")) items.emplace_back();
        else items.back().push_back(t[i]);
    }
    for (Tokens& item : items) shape.items.push_back(WithoutAlias(std::move(item)));
    if (i < t.size()) ReadFromClause(t, i + 1, shape);
    // When a set operation follows, the first select no longer settles the column types alone, so
    // its items are withdrawn.
    for (size_t j = i; j < t.size(); ++j)
        if (IsWord(t[j], "union") || IsWord(t[j], "except") || IsWord(t[j], "intersect")) shape.items.clear();
    return shape;
}

std::optional<FieldDef> FieldOfExpression(const Tokens& e, const SelectShape& shape, const TableLookup& lookup) {
    if (e.size() == 1 && IsName(e[0])) return ColumnField(QString(), NameOf(e[0]), shape, lookup);
    if (e.size() == 3 && IsName(e[0]) && IsPunct(e[1], ".") && IsName(e[2]))
        return ColumnField(NameOf(e[0]), NameOf(e[2]), shape, lookup);
    // Outer parentheses are peeled one pair per call, so "((price))" ends as the plain column.
    if (e.size() >= 3 && IsPunct(e.front(), "(") && IsPunct(e.back(), ")")) {
        const Tokens inner(e.begin() + 1, e.end() - 1);
        return FieldOfExpression(inner, shape, lookup);
    }
    if (!e.empty() && e[0].kind == SqlTokenKind::Word) {
        if (const std::optional<Tokens> argument = FirstArgument(e))
            return CallField(Lower(e[0]), *argument, shape, lookup);
    }
    return std::nullopt;
}

}  // namespace qor::db
