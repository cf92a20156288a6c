#pragma once
// What the host prints of a case: the contract report of the case's at-need contract and the
// address labels of its people and the envelope to its informant, each of the case named by its
// number (CaseContract). At a
// screen it goes through the printer dialog; in a batch run, where the dialog is cancelled, the
// host runs the report engine itself into a PDF in the documents folder, named after the case
// number, and writes one log line with its path and page count.
#include <QString>
#include <functional>

class QORDBRichEdit;
class QORReportSystem;

// The file of a print of that name in the folder; when an earlier run left one of that name, a
// new name beside it ("Contract 2026-0001 (2).pdf"), so that both are kept.
QString CasePrintFile(const QString& folder, const QString& name);
// Runs the engine into a PDF file without the printer dialog, print drawing the pages; the
// page count, or -1 on failure.
int RunCasePrintToPdf(QORReportSystem& engine, const QString& file, const std::function<void()>& print);
// At a screen, where the printer dialog chooses: runs execute with file proposed for a PDF, and
// says in the log which file was written, when one was.
bool RunCasePrintAtScreen(QORDBRichEdit* log, QORReportSystem& engine, const QString& what, const QString& file,
                          const std::function<bool()>& execute);
// Says in the log what was printed where ("Labels: <file> (1 page)"), or that it was not;
// false when it was not.
bool SayCasePrinted(QORDBRichEdit* log, const QString& what, const QString& file, int pages);

// The contract's transactions that make up its total: date, sale code, description and amount,
// with the report total. toPdf: into the folder's "Contract <number>.pdf" without a dialog.
bool PrintContractReport(QORDBRichEdit* log, const QString& folder, bool toPdf, const QString& caseNumber = QString());

// An address label for each person bonded to the case, on "3 x 10" label sheets. toPdf: into the
// folder's "Labels <number>.pdf" without a dialog.
bool PrintCaseLabels(QORDBRichEdit* log, const QString& folder, bool toPdf, const QString& caseNumber = QString());

// An envelope to the case's informant with the funeral home as return address. toPdf: into the
// folder's "Envelope <number>.pdf" without a dialog.
bool PrintCaseEnvelope(QORDBRichEdit* log, const QString& folder, bool toPdf, const QString& caseNumber = QString());
