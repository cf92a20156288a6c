/*
 * Turns the three texts of a restructure into definitions and works out the table they lead to,
 * without touching a database. Each parser cuts its text at ";" into entries and at "," into
 * parts, checks them and fills a FieldDef through SetSizes; ApplyFieldLists then plays the results
 * on a copy of the table, and ReadFieldLists does both in one call. Everything refused goes
 * through BadList, which throws, so a caller gets either a complete result or none, and the
 * definition it passed in stays as it was.
 */
#include "platform/db/FieldList.h"

#include "platform/db/EADSDatabaseError.h"

#include <QRegularExpression>

namespace qor::db {
namespace {

// Since this never returns, the checks below need no else branch: the code after a BadList call
// runs only when the check has passed.
[[noreturn]] void BadList(const QString& what)
{
    throw EADSDatabaseError(what, EADSDatabaseError::StructureError);
}

// Empty entries are dropped, so a closing ";" or an empty list is no error: "a; ;b;" gives "a" and
// "b", and "" gives nothing.
QStringList Entries(const QString& list)
{
    QStringList entries;
    for (const QString& entry : list.split(u';')) {
        if (!entry.trimmed().isEmpty())
            entries << entry.trimmed();
    }
    return entries;
}

// A trailing comma ("DeceasedName, DeceasedName, cicharacter, 40,") adds no part.
QStringList Parts(const QString& entry)
{
    QStringList parts;
    for (const QString& part : entry.split(u','))
        parts << part.trimmed();
    // Only empty parts at the end go; one in the middle keeps its place, because the parsers read
    // parts by position. At least one part is always left, which ParseFieldDeletions relies on
    // when it takes the first.
    while (parts.size() > 1 && parts.last().isEmpty())
        parts.removeLast();
    return parts;
}

TAdsFieldType TypeOfPart(const QString& word, const QString& entry)
{
    TAdsFieldType type = aftCharacter;
    if (!TypeFromWord(word, type))
        BadList(QStringLiteral("Unknown field type \"%1\" in \"%2\".").arg(word, entry));
    return type;
}

int NumberOfPart(const QString& part, const QString& entry)
{
    bool ok = false;
    const int value = part.toInt(&ok);
    // An empty part fails here too, as toInt refuses it: "TaxRate3, double, , 4" raises an error
    // instead of shifting the 4 into the gap.
    if (!ok || value < 0)
        BadList(QStringLiteral("Bad number \"%1\" in \"%2\".").arg(part, entry));
    return value;
}

bool IsCharacter(TAdsFieldType type)
{
    return type == aftCharacter || type == aftCiCharacter;
}

// Sizes from the numbers after the type: one number is the length of a character field and
// the decimals of a double; two are length and decimals.
void SetSizes(FieldDef& field, const std::vector<int>& numbers, bool singleIsLength, const QString& entry)
{
    if (numbers.size() > 2)
        BadList(QStringLiteral("Too many numbers in \"%1\".").arg(entry));
    if (numbers.size() == 2) {
        field.length = numbers[0];
        field.decimals = numbers[1];
    } else if (numbers.size() == 1) {
        // For a lone number, "double, 4" in an addition means 4 decimals, while "character, 40"
        // means length 40. ParseFieldChanges passes singleIsLength, since its format puts the
        // length first.
        const bool isDouble = field.type == aftDouble || field.type == aftMoney;
        if (isDouble && !singleIsLength)
            field.decimals = numbers[0];
        else
            field.length = numbers[0];
    }
    if (IsCharacter(field.type) && field.length <= 0)
        BadList(QStringLiteral("A character field needs a length: \"%1\".").arg(entry));
    // Only character fields have a length of their own; the others have the engine's fixed
    // width, whatever a list says ("double, 10, 2"), so that upgraded and new tables compare equal.
    if (!IsCharacter(field.type))
        field.length = 0;
}

// A name begins with a letter or underscore and goes on with letters, digits, underscores or
// spaces. RenameInKey depends on this: a backslash in the new name could be read as a back
// reference in its replacement text.
void CheckName(const QString& name, const QString& entry)
{
    static const QRegularExpression valid(QStringLiteral(R"(^[A-Za-z_][A-Za-z0-9_ ]*$)"));
    if (!valid.match(name).hasMatch())
        BadList(QStringLiteral("Bad field name \"%1\" in \"%2\".").arg(name, entry));
}

// Names match whatever their case; -1 means the field is not there.
int IndexOfField(const std::vector<FieldDef>& fields, const QString& name)
{
    for (size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

// The word boundaries keep longer names whole: renaming Tax to Vat turns "Tax;TaxRate3" into
// "Vat;TaxRate3". The old name is escaped so that it is matched as plain text.
QString RenameInKey(const QString& key, const QString& from, const QString& to)
{
    QString result = key;
    const QRegularExpression word(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(from)),
                                  QRegularExpression::CaseInsensitiveOption);
    return result.replace(word, to);
}

// Matches by the same whole-word, case-blind rule as RenameInKey, so deleting a field and renaming
// it find the same index keys.
bool KeyUses(const QString& key, const QString& field)
{
    const QRegularExpression word(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(field)),
                                  QRegularExpression::CaseInsensitiveOption);
    return word.match(key).hasMatch();
}

}  // namespace

std::vector<FieldAddition> ParseFieldAdditions(const QString& list)
{
    std::vector<FieldAddition> additions;
    for (const QString& entry : Entries(list)) {
        const QStringList parts = Parts(entry);
        if (parts.size() < 2)
            BadList(QStringLiteral("A field to add needs a name and a type: \"%1\".").arg(entry));
        FieldAddition addition;
        addition.field.name = parts[0];
        CheckName(parts[0], entry);
        addition.field.type = TypeOfPart(parts[1], entry);
        std::vector<int> numbers;
        // The parts after the type are told apart by their form, not their order: "(22)" is the
        // position, "default x" the default value, and the rest must be numbers. "TaxRate3,
        // double, 4, (22)" thus gives 4 decimals and position 22.
        for (qsizetype i = 2; i < parts.size(); ++i) {
            // The position is kept 1-based as written; ApplyFieldLists converts it. "(0)" means
            // the same as no position.
            if (parts[i].startsWith(u'(') && parts[i].endsWith(u')'))
                addition.position = NumberOfPart(parts[i].mid(1, parts[i].size() - 2).trimmed(), entry);
            else if (parts[i].startsWith(QLatin1String("default "), Qt::CaseInsensitive))
                addition.field.defaultValue = parts[i].mid(8).trimmed();
            else
                numbers.push_back(NumberOfPart(parts[i], entry));
        }
        SetSizes(addition.field, numbers, false, entry);
        additions.push_back(addition);
    }
    return additions;
}

QStringList ParseFieldDeletions(const QString& list)
{
    QStringList names;
    for (const QString& entry : Entries(list))
        names << Parts(entry).first();
    return names;
}

std::vector<FieldChange> ParseFieldChanges(const QString& list)
{
    std::vector<FieldChange> changes;
    for (const QString& entry : Entries(list)) {
        const QStringList parts = Parts(entry);
        // Three parts are enough for a type without a length; a character field that stops there
        // is refused by SetSizes.
        if (parts.size() < 3)
            BadList(QStringLiteral("A field change needs the old name, the new name and a type: \"%1\".").arg(entry));
        FieldChange change;
        change.oldName = parts[0];
        // An empty new name keeps the old one: "Amount, , double, 10, 2" changes only the type and
        // sizes.
        change.field.name = parts[1].isEmpty() ? parts[0] : parts[1];
        CheckName(change.field.name, entry);
        change.field.type = TypeOfPart(parts[2], entry);
        std::vector<int> numbers;
        for (qsizetype i = 3; i < parts.size(); ++i)
            numbers.push_back(NumberOfPart(parts[i], entry));
        SetSizes(change.field, numbers, true, entry);
        changes.push_back(change);
    }
    return changes;
}

// Each step works on the outcome of the one before, so a name freed by a deletion can be taken by
// a change or an addition. The changes also run one after another: swapping A and B with "A, B,
// ..." and "B, A, ..." is refused at the first, because B is still there.
TableDef ApplyFieldLists(const TableDef& table, const std::vector<FieldAddition>& additions,
                         const QStringList& deletions, const std::vector<FieldChange>& changes)
{
    TableDef result = table;
    for (const QString& name : deletions) {
        const int at = IndexOfField(result.fields, name);
        if (at < 0)
            BadList(QStringLiteral("The field %1 to delete is not in the table %2.").arg(name, table.name));
        result.fields.erase(result.fields.begin() + at);
        // The whole index goes when its key mentions the deleted field, even if other fields are
        // in the key as well.
        std::erase_if(result.indexes, [&](const IndexDef& index) { return KeyUses(index.expression, name); });
    }
    for (const FieldChange& change : changes) {
        const int at = IndexOfField(result.fields, change.oldName);
        if (at < 0)
            BadList(QStringLiteral("The field %1 to change is not in the table %2.").arg(change.oldName, table.name));
        const int clash = IndexOfField(result.fields, change.field.name);
        // Finding the field itself is no clash, which allows a change that keeps the name or
        // alters only its case.
        if (clash >= 0 && clash != at)
            BadList(QStringLiteral("The table %1 already has a field %2.").arg(table.name, change.field.name));
        FieldDef changed = change.field;
        // The change list has no place for a default value, so the present one is carried over;
        // without this line each change would wipe it.
        changed.defaultValue = result.fields[at].defaultValue;
        result.fields[at] = changed;
        if (change.oldName.compare(change.field.name, Qt::CaseInsensitive) != 0) {
            for (IndexDef& index : result.indexes)
                index.expression = RenameInKey(index.expression, change.oldName, change.field.name);
        }
    }
    for (const FieldAddition& addition : additions) {
        if (IndexOfField(result.fields, addition.field.name) >= 0)
            BadList(QStringLiteral("The table %1 already has a field %2.").arg(table.name, addition.field.name));
        // A position past the end is cut to the end. With 30 fields, "(22)" inserts at offset 21,
        // before the present 22nd field; with 10 fields it appends. Additions made earlier in the
        // same list are counted.
        const size_t at = addition.position > 0
            ? std::min<size_t>(static_cast<size_t>(addition.position - 1), result.fields.size())
            : result.fields.size();
        result.fields.insert(result.fields.begin() + static_cast<std::ptrdiff_t>(at), addition.field);
    }
    return result;
}

FieldLists ReadFieldLists(const TableDef& table, const QString& adds, const QString& deletes, const QString& changes)
{
    FieldLists lists{ParseFieldAdditions(adds), ParseFieldDeletions(deletes), ParseFieldChanges(changes), {}};
    lists.next = ApplyFieldLists(table, lists.additions, lists.deletions, lists.changes);
    // ApplyFieldLists drops indexes but leaves the primary index's name alone, so a name that no
    // longer leads to an index is cleared here.
    if (!lists.next.primaryIndex.isEmpty() && !lists.next.FindIndex(lists.next.primaryIndex))
        lists.next.primaryIndex.clear();
    return lists;
}

}  // namespace qor::db
