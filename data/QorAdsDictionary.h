#pragma once
// The data-dictionary component of the system: bound to the data alias QOR when ads.ini has
// it, allowed every server type, connecting from the program folder without a login prompt,
// reporting into a status control, and listing the tables of its dictionary.
#include "platform/db/TAdsDictionary.h"
#include <QString>
#include <memory>

class QLabel;
class QORDBRichEdit;
class QWidget;
class TStringList;

class QorAdsDictionary : public TAdsDictionary {
    Q_OBJECT
public:
    explicit QorAdsDictionary(QObject* owner = nullptr);

    // Streamed dictionaries are always allowed every server type, whatever the form stored.
    void Loaded() override;
    // Connects on the alias and reports into the control; a failure is also shown in a
    // message box and never raises. Leaves the program folder current.
    bool Start(const QString& alias, QWidget* log);
    // Refills the given list with the dictionary's table names, or a new list the caller owns,
    // and leaves the dictionary connected or not as it was. A failed connect raises.
    TStringList* GetTableList(TStringList* list);
    std::unique_ptr<TStringList> GetTableList();

    // ---- Technician checks of the dictionary (maintenance/DictionaryChecker.cpp) --------------
    // The label shows the table being worked on, the log the running report; either may be null.
    // Opens every table with its auto-create flag switched on; true when every table opened.
    bool VerifyTableExistances(QLabel* label, QORDBRichEdit* log);
    bool CreateAllTables(QLabel* label, QORDBRichEdit* log);
    // Whether CreateMissingTables opens a table the catalogue shows there, to see that it opens, or
    // takes it as there: for a caller that opens every table right after and says which did not
    // (on a server each opening waits on the link).
    enum class KnownTables { Opened, TakenAsThere };
    // Lets the server make each missing table and refills the empty seed tables from the
    // program folder's database; true when every table opened (or was taken as there).
    bool CreateMissingTables(QLabel* label, QORDBRichEdit* log, KnownTables known = KnownTables::Opened);
    // True when the System table could be opened.
    bool CheckSystemTable(QLabel* label, QORDBRichEdit* log);
    // Connects again as the administrator; true when connected.
    bool Reattach(const QString& alias, QLabel* label, QORDBRichEdit* log);
    // The tables, in lower case and sorted, that the dictionary at the path has and this lacks.
    std::unique_ptr<TStringList> GetNewTables(const QString& connectPath, QORDBRichEdit* log);
    // Adds a table file chosen in the open-file dialog, or the one at the path; true when added.
    bool QorAddTable();
    bool QorAddTable(const QString& path);

    // ---- Comparison with another dictionary (maintenance/DictionaryComparer.cpp) -------------
    // Lists are in the restructure field-list syntax, entries joined by ";". A null other
    // dictionary matches everything.
    bool FieldsMatch(const QString& table, const QString& field, QorAdsDictionary* other);
    // Change entries for the fields whose type, length or decimals differ on the other side,
    // with the other side's values. The log is not written.
    QString FieldDifferences(const QString& table, QorAdsDictionary* other, QORDBRichEdit* log);
    QString GetFieldType(const QString& table, const QString& field);
    int GetFieldWidth(const QString& table, const QString& field);
    int GetFieldDecimal(const QString& table, const QString& field);
    // "field, type, width, decimals".
    QString GetFieldDesc(const QString& table, const QString& field);
    // Fills the given list with the table's index names, or a new list the caller owns.
    TStringList* GetIndexList(const QString& table, TStringList* list);
    bool IndexMatch(const QString& table, const QString& index, QorAdsDictionary* other);
    QString GetIndexDesc(const QString& table, const QString& index);
    // The lower-case names of the other side's indexes that this side lacks.
    QString IndexDifferences(const QString& table, QorAdsDictionary* other, QORDBRichEdit* log);
};

// The tables of the alias's dictionary through a dictionary of its own, into the given list or
// a new one the caller owns. A failed connect raises; nothing is left behind.
TStringList* GetTableList(const QString& alias, TStringList* list);
std::unique_ptr<TStringList> GetTableList(const QString& alias);
// A dictionary on the connect path, not connected, owned by the application object.
QorAdsDictionary* CreateDictionary(const QString& connectPath);
