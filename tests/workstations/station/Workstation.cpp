// One workstation of the funeral home: enters cases, one after the other, through the record
// tables into the data its program folder's alias QOR names, as the case run of the sample host
// enters them. The multi-workstation tests start several at once against one server.
//   qor_workstation <program folder> <cases> [<export folder>]
// Prints "CASE <number>" for each case kept, "FAILED" and the case's log for one that was not,
// "DIALOG ..." for every dialog the record tables showed (its lines joined by " / "); exits 0 when
// every case was kept.
//   qor_workstation <program folder> --edit <person ID>
// Puts the person in edit state with the last name "Edited", prints "EDITING", and posts or
// cancels when standard input says "post" or "cancel" ("POSTED", "CANCELLED").
//   qor_workstation <program folder> --preneed <arrangements>
// Enters preneed arrangements, each a person, a case numbered from the preneed series and its
// preneed contract in one transaction; prints "PRENEED <case number> <contract number>" for each
// one kept, "FAILED" for one that was not.
//   qor_workstation <program folder> --restructure <rounds>
// As the administrator, adds the field Extra to Details and takes it away again, each round;
// prints "ADDED" and "DROPPED" as each change is made.
#include "DemoCase.h"
#include "foundation/QORDBRichEdit.h"
#include "platform/rtl/ProgramFolder.h"
#include "platform/ui/BatchUiServices.h"
#include "platform/ui/UiServices.h"
#include "platform/db/TField.h"
#include "data/AdminTransaction.h"
#include "data/QORTable.h"
#include "data/QorAdsConnection.h"
#include "platform/db/TDataSource.h"
#include "records/QORFuneralTable.h"
#include "records/QORPnContractTable.h"
#include "records/Qorpersontable.h"
#include <QApplication>
#include <QDir>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

void Print(const QString& line) {
    std::fputs(qPrintable(line + "\n"), stdout);
    std::fflush(stdout);
}

int EditPerson(int personId) {
    QORPersonTable people;
    if (!people.Open() || !people.Locate(QStringLiteral("PersonID"), Variant(personId))) return 1;
    people.Edit();
    if (!people.IsPostable()) return 1;
    people.FieldByName("LastName")->SetAsString(QStringLiteral("Edited"));
    Print(QStringLiteral("EDITING"));
    char line[64] = {};
    if (!std::fgets(line, sizeof line, stdin)) return 1;
    if (QByteArray(line).trimmed() == "post") {
        people.Post();
        if (people.PostFailed()) return 1;
        Print(QStringLiteral("POSTED"));
    } else {
        people.Cancel();
        Print(QStringLiteral("CANCELLED"));
    }
    return 0;
}

int AddPerson(const QString& last, const QString& first) {
    QORPersonTable people;
    if (!people.Open()) return 0;
    people.Insert();
    const int id = people.FieldByName("PersonID")->AsInteger();
    people.FieldByName("LastName")->SetAsString(last);
    people.FieldByName("FirstName")->SetAsString(first);
    people.Post();
    return people.PostFailed() ? 0 : id;
}

// The contract takes its number from the case, as the contract editor draws it. The case and
// contract numbers, or nothing when the arrangement was not kept.
std::optional<std::pair<QString, QString>> EnterPreneed(int serial) {
    // Before the tables, so that it ends after them; begun once the shared connections exist.
    std::optional<qor::AdminTransaction> transaction;
    QORFuneralTable funerals;
    if (!funerals.Open()) return std::nullopt;
    transaction.emplace(QStringLiteral("Preneed"));
    const QString first = QStringLiteral("Planner %1").arg(serial);
    const int person = AddPerson(QStringLiteral("Prearranged"), first);
    if (person <= 0) return std::nullopt;
    funerals.InsertNewFuneral(false);
    funerals.FieldByName("DeceasedID")->SetAsInteger(person);
    funerals.FieldByName("DeceasedName")->SetAsString(QStringLiteral("Prearranged, ") + first);
    funerals.GetAtneed()->SetAsBoolean(false);
    funerals.GetPreneed()->SetAsBoolean(true);
    funerals.Post();
    if (funerals.PostFailed()) return std::nullopt;
    const QString caseNo = funerals.FieldByName("FuneralNo")->AsString();
    std::unique_ptr<TDataSource> caseSource(funerals.MakeDataSource());
    QORPnContractTable contracts;
    contracts.FuneralTable = &funerals;
    contracts.SetMaster(QStringLiteral("DECEASEDID"), caseSource.get(), QStringLiteral("DeceasedID"));
    if (!contracts.Open()) return std::nullopt;
    contracts.Insert();
    contracts.UpdateFrom(&funerals);
    contracts.Post();
    if (contracts.PostFailed()) return std::nullopt;
    const std::pair<QString, QString> numbers{caseNo, contracts.FieldByName("ContractNo")->AsString()};
    if (!transaction->Commit()) return std::nullopt;
    return numbers;
}

int EnterPreneeds(int count) {
    int failed = 0;
    for (int i = 0; i < count; ++i) {
        if (const auto numbers = EnterPreneed(i)) {
            Print("PRENEED " + numbers->first + " " + numbers->second);
        } else {
            ++failed;
            Print(QStringLiteral("FAILED"));
        }
    }
    return failed == 0 ? 0 : 1;
}

// A change an earlier, killed run left half-way (the field added, not yet taken away) is where
// this one goes on from.
int RestructureDetails(int rounds) {
    QORTable details;
    details.SetTableName(QStringLiteral("Details"));
    details.CheckConnection();
    details.SetAdsConnection(QORTable::AdssysConnection);
    for (int step = 0; step < 2 * rounds; ++step) {
        if (!details.Open()) return 1;
        const bool added = details.FindField(QStringLiteral("Extra")) != nullptr;
        details.Close();
        const bool done = added ? details.QorRestructure(QString(), QStringLiteral("Extra"), QString(), nullptr)
                                : details.QorRestructure(QStringLiteral("Extra, character, 20"), QString(), QString(), nullptr);
        if (!done) return 1;
        Print(added ? QStringLiteral("DROPPED") : QStringLiteral("ADDED"));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        Print("usage: qor_workstation <program folder> <cases> [<export folder>]");
        return 2;
    }
    qunsetenv("adsini_path");
    qor::SetProgramFolder(args[1]);
    // A dialog of several lines on one, so that every line of it is read as the dialog's.
    qor::SetUi(std::make_unique<qor::BatchUiServices>([](const QString& line) {
        Print("DIALOG " + QString(line).replace(QLatin1Char('\n'), QLatin1String(" / ")));
    }));
    if (args[2] == QLatin1String("--edit") && args.size() > 3) return EditPerson(args[3].toInt());
    if (args[2] == QLatin1String("--preneed") && args.size() > 3) return EnterPreneeds(args[3].toInt());
    if (args[2] == QLatin1String("--restructure") && args.size() > 3) return RestructureDetails(args[3].toInt());
    const int cases = args[2].toInt();
    const QString exports = args.size() > 3 ? args[3] : QDir(args[1]).filePath("Exports");
    int failed = 0;
    for (int i = 0; i < cases; ++i) {
        QORDBRichEdit log;
        QString number;
        if (RunDemoCase(&log, exports, {}, &number)) {
            Print("CASE " + number);
        } else {
            ++failed;
            Print("FAILED\n" + log.toPlainText());
        }
    }
    return failed == 0 ? 0 : 1;
}
