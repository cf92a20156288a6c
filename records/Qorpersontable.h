#pragma once
// The table of every person the system knows (table Person). Each inserted person gets a fresh
// record ID at once; a post that changed the name or the date of death refreshes the copies of
// them kept in the contracts, the funerals and the case links. The table serves the obituary
// name, the Hebrew date of death and the ages as calculated texts.
//
// The free Sql* functions rewrite those copies from Person and, given a second ID, fold every
// reference to that person into the first: that is how two persons are merged.
#include "data/QORTable.h"
#include "platform/rtl/TDateTime.h"
#include <QString>
#include <cstdint>

class QWidget;

// One person carried between an import and the person table. Dates and numbers are texts, in
// the form the fields take them as text.
struct NewPersonData {
    int32_t ID = 0;  // 0: no row known yet
    QString Bond;    // the person's role in the import; never stored
    QString FirstName;
    QString MiddleName;
    QString LastName;
    QString Prefix;
    QString Suffix;
    QString AKA;
    QString MaidenName;
    QString SSN;
    QString Address1;
    QString Address2;
    QString City;
    QString County;
    QString State;
    QString Zip;
    QString Phone;
    QString Sex;
    QString BirthDate;
    QString DeathDate;
    QString Hours;
    QString Minutes;

    // ID 0, Bond "0", every other member empty.
    void Clear();
};

class QORPersonTable : public QORTable {
    Q_OBJECT
public:
    explicit QORPersonTable(QObject* owner = nullptr);

    // ---- Calculated texts ------------------------------------------------------------------
    // The Hebrew date of death (of the next civil day after sundown); empty without a date of
    // death or a logical DeathAfterSundown field. The obituary name (FMMLGetText) and the name
    // with city and county (NameCityCountyGetText) are the base table's.
    void HebrewDoDGetText(TField* sender, QString& text, bool displayText);

    // ---- Ages --------------------------------------------------------------------------------
    // Whole years, months and days from one date to the other; all 0 when either is 0.
    static void MakeAgeStuff(TDateTime from, TDateTime to, int& years, int& months, int& days);
    // The age at death of the current row with its stored hours and minutes. Writes nothing
    // when the table lacks either date field; years, months and days are 0 when either date
    // is empty.
    void MakeAgeStuff(int& years, int& months, int& days, int& hours, int& minutes) const;
    // Change handler of BirthDate and DeathDate: the age parts into the fields Years, Months
    // and Days where the table has them.
    void AgeChange(TField* sender);
    void YearsGetText(TField* sender, QString& text, bool displayText);
    void AgeYearsGetText(TField* sender, QString& text, bool displayText);
    void AgeFullGetText(TField* sender, QString& text, bool displayText);
    void CurrentAgeGetText(TField* sender, QString& text, bool displayText);
    void Under1YearMonthsGetText(TField* sender, QString& text, bool displayText);
    void Under1YearDaysGetText(TField* sender, QString& text, bool displayText);
    void Under1MonthDaysGetText(TField* sender, QString& text, bool displayText);
    void Under1DayHoursGetText(TField* sender, QString& text, bool displayText);
    void Under1DayMinutesGetText(TField* sender, QString& text, bool displayText);
    void Under1HourMinutesGetText(TField* sender, QString& text, bool displayText);

    // ---- Records -----------------------------------------------------------------------------
    // This person's LastFirstMiddle into the deceased name of every row of the contract table
    // whose DeceasedID is this PersonID; rows locked by another user are left alone.
    void UpdateContract(QORTable* contractTable);
    // Kept for callers; does nothing.
    void CreateFuneralRecord(const QString& text, bool first, bool second, QORTable* table);
    // A new row at the current person's address with the same last name, left inserting.
    bool Clone() override;
    // Inserts a row filled from the record and returns its new PersonID; the row is left
    // inserting for the caller to post.
    int NewPerson(NewPersonData& person);
    // Fills the current row from the record (editing it first when browsing) and stores the
    // row's PersonID in the record's ID.
    void UpdatePerson(NewPersonData& person);
    // By ID when the record has one, else by SSN and name.
    bool FindPerson(const NewPersonData& person);
    // True on an exact SSN match; otherwise false with the table on the nearest name.
    bool FindPerson(const QString& ssn, const QString& first, const QString& middle, const QString& last,
                    const QString& suffix);
    // The people editor (registered as "TPersonEdit") on the current row; its modal result.
    int FormEdit(const QString& caption) override;

    // ---- Process-wide edit start ---------------------------------------------------------------
    // The name and date of death of the row that any person table last began to edit; a post
    // propagates when its row differs from them.
    static QString EditStartName();
    static TDateTime EditStartDeathDate();
    // Back to the state of a fresh process: empty name, date 0.
    static void ResetEditStart();

protected:
    void DoAfterInsert() override;
    void DoAfterOpen() override;
    void DoAfterPost() override;
    void DoBeforeEdit() override;
    void DoBeforeOpen() override;
    void DoBeforePost() override;

private:
    TFieldGetTextEvent Handler(void (QORPersonTable::*handler)(TField*, QString&, bool));
    TField* DateTimeField(const char* name) const;
    // Years, months, days, hours and minutes of the current row's age at death; complete when
    // the table has both dates and both are filled.
    struct Age {
        bool complete = false;
        int years = 0;
        int months = 0;
        int days = 0;
        int hours = 0;
        int minutes = 0;
    };
    Age RowAge() const;
    // The copies of a changed name or date of death, in one transaction; false after a report.
    bool PropagateChanges(int personId);
};

// ---- Copies of person values kept in other tables ------------------------------------------------
// Each update copies from Person into its target table for the person id (every person when id
// is 0). With foldId as well, the target's references to foldId first become id, and the fold
// and the copy form one transaction that is rolled back as a whole when a statement fails.
// Results: rows updated by the copy, or -1 after a failure.

// Deletes persons without an ID or without any name; reports into the log control.
int SqlRemoveEmptyPersons(QWidget* log);
// Funeral, Atneed, Preneed and both sides of PersonEr, in one transaction; false when it
// failed and was rolled back (after a report). Payor rows are not touched.
bool SqlPersonUpdateAll(int id, int foldId);
int SqlPersonUpdateErPerson(int id, int foldId);
int SqlPersonUpdateErDeceased(int id, int foldId);
// Raises the connection's error when the copy fails (after rolling a fold back).
int SqlPersonUpdateFuneral(int id, int foldId);
// tableName is a contract table ("Atneed" or "Preneed"); its transaction table receives the fold.
int SqlPersonUpdateContract(const QString& tableName, int id, int foldId);
// The payor rows made from a person. Raises the connection's error when the copy fails.
int SqlPersonUpdateOther(int id, int foldId);
// Changes the person row's own ID; references are folded by the functions above. Raises the
// connection's error on failure.
void SqlPersonChangeId(int newId, int oldId, QWidget* log);
// Kept for callers; does nothing.
void SqlPersonChangeId(int id, QWidget* log);
