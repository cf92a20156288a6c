#pragma once
// One posting run of a transaction table into a bookkeeping export file, and the reset of the
// posted flags. A run sends, for each line due, the difference between the line as it stands and
// what bookkeeping holds of it (records/BookkeepingHeld.h): the line whole when nothing is held, the
// difference of amount and cost, or the held entry reversed and the line under its new contract
// number, code, date or text; and a deleted line's reversal. The export is written to a temporary
// file of the run's own beside the target; only once it is complete and closed are the lines
// marked posted and what was sent recorded, all in one transaction, and the file goes in place
// once the outermost transaction around them has committed (records/PostingExport.h). A failure
// anywhere leaves every row unposted and an existing export file as it was; an existing file is
// replaced only when the user agrees, and only if it is still the file they were asked about.
//
// A run stopped at any moment (the program killed) leaves files and records agreeing after the
// next run's start on that workstation, which settles it from the run's journal on its own disk.
//
// What bookkeeping holds of each line (records/BookkeepingHeld.h) names it by its key and holds
// the accounts it went to: a reversal goes to them, and a line whose accounts changed since goes
// as its held entry reversed and the line whole. A sent line moved past the cut-off has its held
// entry reversed by the run that covers the date it was sent under; a line of neither amount nor
// cost is taken up and marked, writing nothing.
//
// A transaction whose bookkeeping accounts are missing from the translation table (books, per
// location and sale code), or whose contract is not found, writes no line and stays unposted; the
// progress log names it, and the run's end says how many stayed due.
#include "records/BookkeepingHeld.h"
#include "records/QORArXactionTable.h"
#include "records/QORBookkeeping.h"
#include "records/PostingExport.h"
#include "platform/db/DataSetTypes.h"
#include <QString>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QORDBRichEdit;
class QORTable;
class TDataSource;
class TFlatFile;

namespace qor {

class BookkeepingRun {
public:
    explicit BookkeepingRun(QORArXactionTable& xactions);
    ~BookkeepingRun();
    BookkeepingRun(const BookkeepingRun&) = delete;
    BookkeepingRun& operator=(const BookkeepingRun&) = delete;

    // Exports the unposted rows dated on or before the date into the table's PostingFileName
    // and marks them posted. False when the run wrote or marked nothing because of a failure,
    // a missing field or the user's refusal to replace the existing file.
    bool PostUntil(TDateTime date, QORBookkeepingType type);
    // Posted becomes true exactly for the rows dated on or before the date; the table's filter
    // is switched off for good. All flags change or none.
    bool ResetPosting(TDateTime date);
    // The lines due that the last run could not send (each said in the log): they stay due.
    int LeftOut() const { return leftOut_; }

    // The moments of a run at which a test may stop it (as a kill would) or fail it; the last two
    // follow the commit of the outermost transaction.
    enum Step { FileWritten, PendingRecorded, MarksWritten, Committed, FileInPlace };
    // Asked at each step when set: false fails the run there before the commit; after it, false
    // stops the run as a kill would, for the next run to settle. Unset in the program.
    static inline std::function<bool(Step)> OnStep;

    // Positions the translation table on the row of that location and sale code (compared
    // exactly); false when there is none.
    static bool FindBKTranslation(QORTable* translation, int location, const QString& saleCode);
    // The lines of a batch; they write only while a run has its export file open.
    void CMSHeaderLine(QORTable* contract);
    void CMSDetailLine(const QString& account, const QString& side, Currency amount);
    void CMSTotalLine(int location, TDateTime batchDate, Currency total);

private:
    struct Row;
    struct Held;
    struct RunningOn;
    struct Accounts {
        QString priceDebit, priceCredit, costDebit, costCredit;
        bool operator==(const Accounts&) const = default;
    };
    struct Batch {
        bool open = false;
        TDateTime date = 0;
        QString contractNo;
        int location = 0;
        QString totalAccount;
        Currency total;
    };
    using HeldKeys = std::vector<QString>;  // lines named by their key

    bool NeedsTranslation() const;
    bool FindFields();
    bool OpenLinkedTables();
    void CloseLinkedTables();
    bool BeginExport();
    bool Due(TDateTime cutoff);
    bool MovedPastCutoff(TDateTime cutoff, const Held* held);
    Row ReadRow();
    void ReadHeld();
    bool SendLine(Row& row, const Held* held);
    bool SendReversal(const Held& held);
    bool PlaceLine(Row& row);
    bool PlaceHeldOfLine(Row& held, const Row& line);
    bool PlaceHeld(Row& held);
    bool PlaceOnContract(Row& row, bool contractFound, const QString& naming);
    bool SameEntry(const Row& row, const Held& held) const;
    bool WriteRows(const std::vector<Row>& rows);
    bool WriteRow(const Row& row, bool write);
    bool WriteCommaRow(const Row& row, bool write);
    bool WriteBatchRow(const Row& row, bool write);
    void SettleStoppedRuns();
    bool RecordRun();
    bool Reached(Step step) const;
    static bool AfterCommit(PostingExport::Moment moment);
    bool LookUpAccounts(Row& row);
    bool AccountsFit(const Row& row, bool bothPriceAccounts);
    QString TotalAccount(int location);
    bool CodesFit(const Row& row, std::initializer_list<QString> codes, QChar separator);
    void WriteHeader(const QString& contractName);
    void WriteTotal();
    held::Entry HeldEntry(const Row& row) const;
    void CloseBatch();
    bool PutInPlace(const std::vector<QORArXactionTable::ExportedLine>& taken, const HeldKeys& heldBefore);
    enum class FileState { ToPlace, LeftAsItWas, Failed };
    FileState FileReady(bool nothingTaken);
    bool MarkAll(const std::vector<QORArXactionTable::ExportedLine>& taken, const HeldKeys& heldBefore);
    bool MarkRow(bool posted);
    int ContractLocation() const;
    QString ContractText(const char* field) const;
    void Report(const QString& text) const;
    void CountRow();

    QORArXactionTable& xactions_;
    QORDBRichEdit* log_ = nullptr;
    QORBookkeepingType type_ = BookkeepingMarkOnly;
    std::unique_ptr<TDataSource> source_;
    std::unique_ptr<QORTable> contract_;
    std::unique_ptr<QORTable> translation_;  // "BKXlatTable" on books
    std::unique_ptr<QORTable> heldContract_;  // the contract of a deleted line, by the number it went under
    QORTable* contractOfRow_ = nullptr;       // the contract of the entry being written
    const Row* row_ = nullptr;                // the entry being written
    std::map<int64_t, std::unique_ptr<Held>> held_;  // what bookkeeping holds of present lines, by row
    std::vector<std::unique_ptr<Held>> deleted_;     // what it holds of deleted lines
    std::vector<held::Entry> sent_;                  // where the run sent each line it took up
    std::unique_ptr<PostingExport> export_;  // the file's own side: temporary file, journal, putting in place
    std::unique_ptr<TFlatFile> file_;
    Batch batch_;
    std::map<std::pair<int, QString>, std::optional<Accounts>> accountsByCode_;  // by location and code
    std::map<int, QString> totalAccounts_;  // the total account ("AA") by location; empty for none
    int number_ = 0;  // n of the comma lines
    int count_ = 0;   // rows taken up, for the progress log
    int leftOut_ = 0; // lines due that the run could not send
};

}  // namespace qor
