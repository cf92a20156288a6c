/*
 * Answers questions about a dictionary's tables from the definitions the connected database holds,
 * and adds or removes whole tables there. The reading methods share one lookup that turns a
 * missing definition into an exception, so they use its result without a null test. Adding a table
 * asks the database directly instead, because there a missing definition is the good case. No
 * definition is kept between calls; each call fetches it again.
 */
#include "platform/db/TAdsDictionary.h"

#include "platform/db/EADSDatabaseError.h"

#include <QFileInfo>


TAdsDictionary::TAdsDictionary(QObject* owner) : TAdsConnection(owner) {}

TAdsDictionary::~TAdsDictionary() = default;

std::shared_ptr<const qor::db::TableDef> TAdsDictionary::Table(const QString& table)
{
    auto def = Db().TableDefinition(table);
    if (!def)
        throw EADSDatabaseError(QStringLiteral("The table %1 is not in the data dictionary.").arg(table),
                                EADSDatabaseError::TableNotFound);
    return def;
}

int TAdsDictionary::GetTableProperty(const QString& table, int property)
{
    // Called only for its exception on an unknown table; the definition itself is not used.
    Table(table);
    return Db().TableProperty(table, property);
}

void TAdsDictionary::SetTableProperty(const QString& table, int property, int value)
{
    Db().SetTableProperty(table, property, value);
}

QStringList TAdsDictionary::GetFieldNames(const QString& table)
{
    QStringList names;
    for (const qor::db::FieldDef& field : Table(table)->fields)
        names << field.name;
    return names;
}

int TAdsDictionary::GetFieldProperty(const QString& table, const QString& field, int property)
{
    // The definition stays in a local because found points into it.
    const auto def = Table(table);
    const qor::db::FieldDef* found = def->FindField(field);
    if (!found)
        throw EADSDatabaseError(QStringLiteral("The table %1 has no field %2.").arg(def->name, field),
                                EADSDatabaseError::StructureError);
    switch (property) {
    case FieldType: return static_cast<int>(found->type);
    case FieldLength: return found->length;
    case FieldDecimals: return found->decimals;
    default:
        throw EADSDatabaseError(QStringLiteral("Unknown field property %1.").arg(property), EADSDatabaseError::Other);
    }
}

QStringList TAdsDictionary::GetIndexNames(const QString& table)
{
    QStringList names;
    for (const qor::db::IndexDef& index : Table(table)->indexes)
        names << index.name;
    return names;
}

std::vector<qor::db::IndexDef> TAdsDictionary::GetIndexDefinitions(const QString& table)
{
    return Table(table)->indexes;
}

void TAdsDictionary::AddTable(const QString& name, const QString& path, const QString&, const QString&, int, int)
{
    // Checked before the path is looked at, so an existing table is never replaced from here.
    if (Db().TableDefinition(name))
        throw EADSDatabaseError(QStringLiteral("The data dictionary has a table %1 already.").arg(name),
                                EADSDatabaseError::StructureError);
    // Qt takes a backslash as a folder separator only on Windows, so the path is split on forward
    // slashes.
    QString tablePath = path;
    tablePath.replace(u'\\', u'/');
    const QFileInfo info(tablePath);
    // For data\old\Orders.adt this gives data/old/qor.add, made absolute, and the table name below
    // becomes Orders. The .adt file itself is not looked for here.
    const QString source = QFileInfo(info.path() + QStringLiteral("/qor.add")).absoluteFilePath();
    // Both paths are absolute, so a relative path to this database's own folder is refused too.
    if (!QFileInfo(source).isFile() || source == QFileInfo(Db().FilePath()).absoluteFilePath())
        throw EADSDatabaseError(QStringLiteral("%1 is no table of another data folder.").arg(path),
                                EADSDatabaseError::TableNotFound);
    const QString sourceTable = info.completeBaseName();
    // Case may differ: orders is accepted for Orders.adt, and the file's spelling is what gets
    // passed on.
    if (sourceTable.compare(name, Qt::CaseInsensitive) != 0)
        throw EADSDatabaseError(QStringLiteral("The table %1 cannot be added under another name (%2).").arg(sourceTable, name),
                                EADSDatabaseError::StructureError);
    Db().ReplaceTableFrom(source, sourceTable);
}

void TAdsDictionary::RemoveTable(const QString& name, bool deleteFiles)
{
    // An unknown name raises first, whatever deleteFiles says.
    Table(name);
    if (!deleteFiles)
        throw EADSDatabaseError(QStringLiteral("A table leaves the dictionary only with its rows in this database."),
                                EADSDatabaseError::Other);
    Db().DropTable(name);
}
