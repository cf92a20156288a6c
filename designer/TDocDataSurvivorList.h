#pragma once
// A one-column list of a case's relatives (survivors, pallbearers, ushers ...): the relatives
// table is filtered by the element's option and builds each person's text.
#include "designer/ListLineRecords.h"
#include "designer/TDocData.h"
#include "foundation/QORRelativesOptions.h"

class TDocDataSurvivorList : public TDocData {
    Q_OBJECT
    Q_PROPERTY(int RelativesOption READ RelativesOptionValue WRITE SetRelativesOptionValue)
    Q_PROPERTY(bool IncludeRelation MEMBER IncludeRelation)
    Q_PROPERTY(bool IncludeCity MEMBER IncludeCity)
    Q_PROPERTY(bool IncludeDeceased MEMBER IncludeDeceased)
public:
    explicit TDocDataSurvivorList(QObject* owner = nullptr) : TDocData(owner) {}

    // The persons listed, at most.
    static constexpr int MaxLines = 60;

    QORRelativesOptions RelativesOption = AllRecords;
    bool IncludeRelation = false;
    bool IncludeCity = false;
    bool IncludeDeceased = false;

    void Print(TBaseReport* report, PrintWhatStuff what) override;
    // The right button opens "Survivor/Pallbearer List Options" for a list with a field.
    void RightClick(TMouseButton button, TShiftState shift, int x, int y) override;
    // A click edits the person on the line printed at y.
    bool TakeRecordAt(int y) override;
    bool ListsRecords() const override { return true; }

private:
    int RelativesOptionValue() const { return RelativesOption; }
    void SetRelativesOptionValue(int option) { RelativesOption = static_cast<QORRelativesOptions>(option); }

    ListLineRecords lineRecords_;
};
