// The upgrade steps. Each opens its table on the administrator connection, gathers the fields of
// its list that are missing and adds them in one restructure.
#include "maintenance/SchemaUpgrades.h"
#include "data/ErrorText.h"
#include "data/QORTable.h"
#include "data/QorAdsConnection.h"
#include "foundation/Qorstatus.h"
#include "foundation/Qorstrings.h"
#include "foundation/SwapCursor.h"
#include "platform/db/TDataSet.h"
#include <QCoreApplication>
#include <memory>

namespace {

const QColor UpgradeNavy(0, 0, 128);
const QColor UpgradeRed(255, 0, 0);

struct SchemaUpgradeStep {
    QString table;
    QStringList fieldTexts;
};

const SchemaUpgradeStep SystemUpgrade{"system",
                                {"LastFuneralNo, cicharacter, 15, (8)", "LastPreneedNo, cicharacter, 15, (9)"}};
const SchemaUpgradeStep ServiceUpgrade{"Service", {"Xml, memo"}};
const SchemaUpgradeStep VespraUpgrade{"Vespra", {"PrayerCardFront, memo", "MemorialFront, memo", "MemorialBack, memo"}};
const SchemaUpgradeStep PersonErUpgrade{"PersonEr", {"ObitOrderStr, cicharacter, 15, (7)"}};
const SchemaUpgradeStep AtneedUpgrade{"Atneed", {"TaxRate3, double, 4, (22)"}};
const SchemaUpgradeStep PreneedUpgrade{"Preneed", {"TaxRate3, double, 4, (51)"}};
const SchemaUpgradeStep StdServiceUpgrade{"StdService", {"TaxRate3, double, 4, (22)"}};
const SchemaUpgradeStep DetailsUpgrade{"details",
                                 {"StateFileNo, cicharacter, 15, (112)", "EdrsNo, cicharacter, 15, (113)"}};

// The step's table on the administrator connection, owned as the application's for the call.
std::unique_ptr<QORTable> MakeUpgradeTable(const QString& name) {
    auto table = std::make_unique<QORTable>(QCoreApplication::instance());
    table->AutoCreateFields = false;
    table->CheckConnection();
    table->SetAdsConnection(QORTable::AdssysConnection);
    table->SetTableName(name);
    return table;
}

// A table that cannot be opened is reported, so that it does not look like one with nothing to do.
bool OpenUpgradeTable(QORTable& table, QWidget* log) {
    try {
        table.TAdsTable::Open();
        return true;
    } catch (const std::exception&) {
        ShowText(log, UpgradeRed, table.TableName() + ": cannot open - " + ErrorText(std::current_exception()));
        return false;
    }
}

void AddMissingUpgradeFields(QORTable& table, const QStringList& fieldTexts, QWidget* log) {
    const QString adds = qor::MissingUpgradeFields(table, fieldTexts);
    table.Close();
    if (!adds.isEmpty()) table.QorRestructure(adds, QString(), QString(), log);
}

// The framed form of most steps: hyphens, the record count, the restructure, two empty lines.
void RunCountedUpgrade(const SchemaUpgradeStep& step, QWidget* log) {
    SwapCursor hourglass(crHourGlass);
    ShowText(log, "-------------");
    const std::unique_ptr<QORTable> table = MakeUpgradeTable(step.table);
    if (OpenUpgradeTable(*table, log)) {
        ShowText(log, QString::number(table->RecordCount()) + " records");
        AddMissingUpgradeFields(*table, step.fieldTexts, log);
    }
    ShowText(log, QString());
    ShowText(log, QString());
}

// The navy-headed form: no count, no empty lines.
void RunHeadedUpgrade(const SchemaUpgradeStep& step, const QString& heading, bool connectFirst, QWidget* log) {
    ShowText(log, UpgradeNavy, heading);
    const std::unique_ptr<QORTable> table = MakeUpgradeTable(step.table);
    if (connectFirst) QORTable::AdssysConnection->SetConnected(true);
    if (OpenUpgradeTable(*table, log)) AddMissingUpgradeFields(*table, step.fieldTexts, log);
}

}  // namespace

namespace qor {

QString MissingUpgradeFields(TDataSet& table, const QStringList& fieldTexts) {
    QString adds;
    for (const QString& text : fieldTexts)
        if (!table.FindField(text.section(',', 0, 0).trimmed())) adds = Splice(adds, "; ", text);
    return adds;
}

}  // namespace qor

void UpgradeSystem(QWidget* log) {
    RunHeadedUpgrade(SystemUpgrade, "Checking System Table Fields", false, log);
    ShowText(log, UpgradeNavy, "Checking System Table Fields - Done");
}

void UpgradeService(QWidget* log) { RunCountedUpgrade(ServiceUpgrade, log); }
void UpgradeVespra(QWidget* log) { RunCountedUpgrade(VespraUpgrade, log); }
void UpgradePersonEr(QWidget* log) { RunCountedUpgrade(PersonErUpgrade, log); }
void UpgradeAr(QWidget* log) { RunCountedUpgrade(AtneedUpgrade, log); }
void UpgradePn(QWidget* log) { RunCountedUpgrade(PreneedUpgrade, log); }
void UpgradeStd(QWidget* log) { RunCountedUpgrade(StdServiceUpgrade, log); }

void UpgradeMe(TDataSet* dataSet, QWidget* log) {
    if (!dataSet) return;
    const bool wasOpen = dataSet->Active();
    dataSet->Close();
    RunHeadedUpgrade(DetailsUpgrade, "Checking Details Table Fields", true, log);
    if (wasOpen) dataSet->Open();
    ShowText(log, UpgradeNavy, "Checking Details Table Fields - Done");
}
