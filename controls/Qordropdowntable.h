#pragma once
// The shared pick-list table "DropDown": one row per entry, lists told apart by their type.
// A table object with a Type shows only that list and stamps every record it posts with it.
#include "data/QORTable.h"

class QORDropDownTable : public QORTable {
    Q_OBJECT
    Q_PROPERTY(QString Type READ Type WRITE SetType)
public:
    explicit QORDropDownTable(QObject* owner = nullptr);

    QString Type() const { return type_; }
    // Filters the table to the list of that type (the value quoted, whatever it holds) and
    // shows the change at once when the table is open.
    void SetType(const QString& type);
    // A record-filter handler a form may bind to OnFilterRecord: accepts the records of this
    // table's type (all records when it has none).
    void TypeFilter(TDataSet* dataSet, bool& accept);

    // The table's Type field, found after every open; null when the table lacks it.
    TField* TypeField = nullptr;

protected:
    void DoAfterOpen() override;
    void DoBeforePost() override;

private:
    QString type_;
};
