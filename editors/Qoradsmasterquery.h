#pragma once
// The query of deceased rows that a case form's role combos share. It keeps a second, live
// query of the PersonEr rows of the current deceased: when the deceased changes the rows are
// read again and every registered combo shows the last row of its role.
#include "data/QorAdsQuery.h"
#include <QPointer>
#include <QString>
#include <vector>

class QorErComboDlg;
class TDataSource;
class TField;

class QorAdsMasterQuery : public QorAdsQuery {
    Q_OBJECT
public:
    explicit QorAdsMasterQuery(QObject* owner = nullptr);
    ~QorAdsMasterQuery() override;

    // One entry per registered combo, under the bond it had when it registered. The combos
    // are not owned; an entry whose combo is gone is skipped and dropped.
    struct ErEntry {
        QString bond;
        QPointer<QorErComboDlg> combo;
    };
    std::vector<ErEntry> ErCombos;
    QorAdsQuery* PersonErQuery = nullptr;  // owned component "<name>ErQuery"
    TDataSource* ErSource = nullptr;       // owned component "<name>ErSource"
    TDataSource* Source = nullptr;         // owned component "<name>Source", over this query
    // The deceased whose rows PersonErQuery last read; -1 before the first read.
    int LastDeceasedId = -1;

    void MasterSourceDataChange(QObject* sender, TField* field);
    void ErStateChange(QObject* sender);
    void SyncEr() {}

    void RegisterCombo(QorErComboDlg* combo);
    void UnregisterCombo(const QorErComboDlg* combo);
    // The combo registered under the bond, in any letter case; null when none.
    QorErComboDlg* FindCombo(const QString& bond) const;
    // Clears every combo, then lets each show the last PersonEr row of its role.
    void RefreshCombos();
    // After a row was inserted or deleted through one combo: every combo shows its own row
    // again (none when that row is gone), and the query goes back to the writer's row.
    void RedisplayCombos(QorErComboDlg* writer);

protected:
    void DoBeforeOpen() override;
    void DoAfterOpen() override;

private:
    void ReadErRows(const TField* deceasedId);
    void ShowRowsOfTheirRoles();
    std::vector<QorErComboDlg*> LiveCombos();
};
