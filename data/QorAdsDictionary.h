#pragma once
// The data-dictionary component of the system: bound to the data alias QOR when ads.ini has
// it, allowed every server type, connecting from the program folder without a login prompt,
// reporting into a status control, and listing the tables of its dictionary.
#include "platform/db/TAdsDictionary.h"
#include <QString>
#include <memory>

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
};

// The tables of the alias's dictionary through a dictionary of its own, into the given list or
// a new one the caller owns. A failed connect raises; nothing is left behind.
TStringList* GetTableList(const QString& alias, TStringList* list);
std::unique_ptr<TStringList> GetTableList(const QString& alias);
// A dictionary on the connect path, not connected, owned by the application object.
QorAdsDictionary* CreateDictionary(const QString& connectPath);
