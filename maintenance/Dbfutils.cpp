// The diagnostics of the data folders: record counts and opening the data sets of a form.
#include "maintenance/Dbfutils.h"
#include "data/Aliaslookup.h"
#include "data/QORTable.h"
#include "data/QorAdsConnection.h"
#include "data/QorAdsQuery.h"
#include "foundation/QORDBRichEdit.h"
#include "foundation/Qorlayout.h"
#include "foundation/Qorstatus.h"
#include "platform/db/TField.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/TStringList.h"
#include "platform/ui/UiServices.h"
#include <QApplication>
#include <QStackedWidget>
#include <QTabWidget>
#include <memory>

namespace {

// One summary query, and whether an empty line sets its result apart from the line above.
struct SummaryStatement {
    const char* sql;
    bool emptyLineBefore;
};

// A statement's position is its case number in SummaryLine, so inserting or reordering entries
// means changing the cases too.
const SummaryStatement kSummaryStatements[] = {
    {"select top 1 DeceasedName, FuneralNo, DeathDate from Funeral order by DeathDate desc", true},
    {"select top 1 Count(*) as FuneralCount from Funeral where IsAtneed = True", true},
    {"select top 1 Count(*) as FuneralCount from Funeral where HasPreneed = True", false},
    {"select top 1 Count(*) as FuneralCount from Funeral where HasPreneed = True and IsAtneed = False", false},
    {"select top 1 Count(*) as FuneralCount from Funeral where HasPreneed = False and IsAtneed = False", false},
    {"select top 1 ContractNo, date as SaleDate from anxactions order by saledate desc", true},
};

// A field the result lacks gives an empty text, which lets SummaryLine ask for FuneralCount even
// after statements 0 and 5, which do not return it.
QString SummaryField(QorAdsQuery& query, const char* name)
{
    const TField* field = query.FindField(QLatin1String(name));
    return field ? field->AsString() : QString();
}

QString SummaryLine(int statement, QorAdsQuery& query)
{
    const QString count = SummaryField(query, "FuneralCount");
    switch (statement) {
    case 0:
        return QStringLiteral("\tMost recent Funeral: ") + SummaryField(query, "FuneralNo") + QStringLiteral(": ") +
               SummaryField(query, "DeceasedName") + QStringLiteral(", ") + SummaryField(query, "DeathDate");
    case 1: return QStringLiteral("\tAtneed: ") + count;
    case 2: return QStringLiteral("\tPreneed: ") + count;
    case 3: return QStringLiteral("\tUnserviced Preneed: ") + count;
    case 4: return QStringLiteral("\tUnknown Status: ") + count;
    // Statement 5 lands here, as would one appended to the list without a case of its own.
    default:
        return QStringLiteral("\tMost recent transaction: ") + SummaryField(query, "ContractNo") + QStringLiteral(", ") +
               SummaryField(query, "SaleDate");
    }
}

void ReportMissingSystemTable(QORDBRichEdit* log)
{
    const auto system = std::make_unique<QORTable>(qApp);
    system->SetTableName(QStringLiteral("system"));
    if (!system->TableExists())
        ShowTextBold(log, QStringLiteral("No system file found"));
}

// A table that cannot be opened or counted gets no line; the others are still counted.
void WriteTableCounts(QORDBRichEdit* log)
{
    const std::unique_ptr<TStringList> names = GetTableNames();
    ShowText(log, QString());
    const auto table = std::make_unique<QORTable>(qApp);
    for (int i = 0; i < names->Count(); ++i) {
        try {
            table->SetTableName(names->Strings(i));
            // The qualified name calls TAdsTable's own Open even where QORTable has another.
            table->TAdsTable::Open();
            ShowText(log, names->Strings(i) + QStringLiteral(": \t\t") + QString::number(table->RecordCount()));
            // The same table object serves every name, so it is closed before the next one is set.
            table->Close();
        } catch (const Exception&) {
            // The failure may have come after the opening. This Close has its own catch so that a
            // second error cannot end the loop.
            try { table->Close(); } catch (const Exception&) {}
        }
        // Runs after failed tables too, so that the log can repaint during a long count.
        qor::ui().ProcessMessages();
    }
}

// Nothing is caught here, unlike in WriteTableCounts: an error leaves through RecordCounts, and
// the end line is then not written.
void WriteSummary(QORDBRichEdit* log)
{
    const auto query = std::make_unique<QorAdsQuery>(qApp);
    query->SetAdsConnection(QORTable::AdssysConnection);
    for (int i = 0; i < int(std::size(kSummaryStatements)); ++i) {
        // Ends the previous statement's result before the text is replaced.
        query->Close();
        query->SQL().SetText(QLatin1String(kSummaryStatements[i].sql));
        query->Open();
        if (kSummaryStatements[i].emptyLineBefore)
            ShowText(log, QString());
        ShowText(log, SummaryLine(i, *query));
    }
}

// A page of a tab control whose tab the user cannot see.
bool IsHiddenTabSheet(QWidget* control)
{
    // QTabWidget keeps its pages in an inner QStackedWidget, so the tab control is the page's
    // grandparent. For a control that is no page the index stays -1 and the answer is false.
    auto* stack = qobject_cast<QStackedWidget*>(control->parentWidget());
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    const int index = tabs ? tabs->indexOf(control) : -1;
    return index >= 0 && !tabs->isTabVisible(index);
}

void OpenControlDataSet(QWidget* control)
{
    TDataSet* dataSet = GetControlDataSet(control);
    // A data set shared by several controls is opened at the first visible one; the others find it
    // active.
    if (!dataSet || !qor::VisibleFlag(control) || dataSet->Active())
        return;
    DebugNote(QStringLiteral("\tOpening: ") + dataSet->Name() + QStringLiteral(" from ") + control->objectName());
    // A QORTable is opened through its own type, in contrast to WriteTableCounts.
    if (auto* table = qobject_cast<QORTable*>(dataSet))
        table->Open();
    else
        dataSet->Open();
}

}  // namespace

void RecordCounts(const QString&, QORDBRichEdit* log)
{
    ShowText(log, QString());
    ReportMissingSystemTable(log);
    ShowText(log, QString());
    ShowTextBold(log, QStringLiteral("Data in ") + GetAliasDirectory(QStringLiteral("QOR")) +
                          QStringLiteral(" --------------------"));
    WriteTableCounts(log);
    WriteSummary(log);
    ShowText(log, QString());
    ShowTextBold(log, QStringLiteral("** End of Process"));
}

void OpenMyFiles(QWidget* parent, bool allowHiddenTab)
{
    // Stops the walk at a hidden tab page, so nothing beneath it is opened.
    if (!parent || (!allowHiddenTab && IsHiddenTabSheet(parent)))
        return;
    for (QObject* child : parent->children()) {
        auto* control = qobject_cast<QWidget*>(child);
        if (!control)
            continue;
        OpenControlDataSet(control);
        // The permission covers only the parent first passed in: a hidden page nested inside it is
        // still skipped. The walk also goes on below a control that OpenControlDataSet passed
        // over, whether it had no data set or was not visible.
        OpenMyFiles(control, false);
    }
}
