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

}  // namespace

QString NativeToServer(const QString& sql)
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

}  // namespace qor::db::postgres
