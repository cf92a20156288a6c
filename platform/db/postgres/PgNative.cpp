#include "platform/db/postgres/PgNative.h"

#include "platform/db/SqlDialect.h"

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
// ascending, after every value when descending.
QString NullsAsLowest(const QString& sql)
{
    QString result;
    int depth = 0;
    int orderDepth = -1;  // the bracket depth of the ORDER BY being read; -1 outside one
    bool hasNulls = false, hasContent = false, lastDesc = false;
    QString previousWord;
    auto endTerm = [&] {
        if (hasContent && !hasNulls)
            result += lastDesc ? QStringLiteral(" NULLS LAST") : QStringLiteral(" NULLS FIRST");
        hasNulls = hasContent = lastDesc = false;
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
            result += u' ';
            orderDepth = -1;
        }
        result += token.text;
        if (IsSpace(token))
            continue;
        if (orderDepth == depth && token.text != QLatin1String(",")) {
            hasContent = true;
            hasNulls = hasNulls || Is(token, "NULLS");
            lastDesc = Is(token, "DESC");
        }
        if (word && Is(token, "BY") && previousWord.compare(QLatin1String("ORDER"), Qt::CaseInsensitive) == 0) {
            orderDepth = depth;
            hasContent = hasNulls = lastDesc = false;
        }
        previousWord = word ? token.text : QString();
    }
    if (orderDepth >= 0)
        endTerm();
    return result;
}

QString CaseFreeAndLowerNames(const QString& sql)
{
    if (!sql.contains(QLatin1String("COLLATE"), Qt::CaseInsensitive) && !sql.contains(u'"'))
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
        out.push_back(tokens[i].kind == SqlTokenKind::QuotedName ? tokens[i].text.toLower() : tokens[i].text);
    }
    QString result;
    for (const QString& piece : out)
        result += piece;
    return result;
}

}  // namespace

QString NativeToServer(const QString& sql)
{
    const QString server = CaseFreeAndLowerNames(sql);
    return server.contains(QLatin1String("ORDER"), Qt::CaseInsensitive) ? NullsAsLowest(server) : server;
}

}  // namespace qor::db::postgres
