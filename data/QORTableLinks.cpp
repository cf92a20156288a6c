// The table's master links and filters, and finding the field that carries a case's ID.
#include "data/QORTable.h"
#include "data/MasterLink.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"

// Connects a table to a master, filters it and finds the field with the ID of a case. Master
// lookups go through the table's master source to that source's data set, and give null or an
// empty name where a link is absent. GetMasterId follows this path and then applies GetDeceasedId
// to the master's data set.
QORTable* QORTable::GetMasterTable() const {
    const TDataSource* master = MasterSource();
    return master ? qobject_cast<QORTable*>(master->DataSet()) : nullptr;
}

QString QORTable::GetMasterName() const {
    const TDataSource* master = MasterSource();
    return master && master->DataSet() ? master->DataSet()->Name() : QString();
}

TDataSource* QORTable::MakeDataSource() { return qor::MakeDataSourceOn(*this); }

void QORTable::SetMaster(const QString& indexName, TDataSource* source, const QString& masterFields) {
    qor::LinkToMaster(*this, indexName, source, masterFields);
}

void QORTable::RemoveMaster() { SetMaster(QString(), nullptr, QString()); }

bool QORTable::ApplyFilter(const QString& filter) {
    if (filter.isEmpty()) {
        // The filter is switched off before its text is emptied, and below the text is set before
        // switching on, so an inactive filter never starts with an old condition.
        SetFiltered(false);
        SetFilterText(filter);
    } else {
        SetFilterText(filter);
        if (!Filtered()) SetFiltered(true);
    }
    return Filtered();
}

TField* GetDeceasedId(const TDataSet* dataSet) {
    if (!dataSet) return nullptr;
    // DeceasedId wins when a data set has both fields; PersonId is only the fallback.
    if (TField* field = dataSet->FindField(QStringLiteral("DeceasedId"))) return field;
    return dataSet->FindField(QStringLiteral("PersonId"));
}

TField* GetDeceasedId(const TField* field) { return field ? GetDeceasedId(field->DataSet()) : nullptr; }

TField* GetMasterId(const TDataSet* dataSet) {
    const auto* table = qobject_cast<const QORTable*>(dataSet);
    // A data set that is not a QORTable has no master here, so it gives null just like an unlinked
    // table.
    if (!table || !table->MasterSource() || !table->MasterSource()->DataSet()) return nullptr;
    return GetDeceasedId(table->MasterSource()->DataSet());
}

TField* GetMasterId(const TField* field) { return field ? GetMasterId(field->DataSet()) : nullptr; }
