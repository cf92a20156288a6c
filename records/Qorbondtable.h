#pragma once
// The base of every table whose rows carry a Bond: set to one bond, the table shows only the
// rows of that bond and stamps it into each row it posts. An empty bond or "All" shows every
// row and leaves the Bond field as the row has it.
#include "data/QORTable.h"
#include <QPointer>
#include <QString>

class QORBondTable : public QORTable {
    Q_OBJECT
    Q_PROPERTY(QString Bond READ GetBond WRITE SetBond)
public:
    explicit QORBondTable(QObject* owner = nullptr);

    QString GetBond() const { return bond_; }
    // Stores the bond unchanged and rebuilds the filter.
    void SetBond(const QString& bond);
    // The Bond field; a table without one is reported and gets null.
    TField* GetBondField();
    // "Bond = '<bond>'"; empty for an empty bond or "all" in any case.
    static QString MakeBondFilter(const QString& bond);
    void MakeFilter() override;

    // Relatives whose Relationship names a spouse, in the three spellings people type.
    static const QString SpouseFilter;

protected:
    void DoAfterOpen() override;
    void DoBeforePost() override;

private:
    QString bond_;
    QPointer<TField> bondField_;
};
