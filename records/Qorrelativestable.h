#pragma once
// The relatives of a case (link rows of the bond "Relative") in one chosen group, such as the
// surviving relatives, the spouse or the pallbearers, each with a ready obituary name.
#include "foundation/QORRelativesOptions.h"
#include "platform/component/EnumSet.h"
#include "records/Qorertable.h"
#include <QObject>
#include <QPointer>
#include <QString>

class QorIncludeRelativeEnums {
    Q_GADGET
public:
    enum QorIncludeRelativeOption {
        IncludeOnObit, IncludeLiving, IncludeDeceased, IncludeSpouse, IncludeFather, IncludeMother,
        IncludeNoParents, IncludePallbearers, IncludeHonorary, IncludeUshers
    };
    Q_ENUM(QorIncludeRelativeOption)
};
using QorIncludeRelativeOption = QorIncludeRelativeEnums::QorIncludeRelativeOption;
using enum QorIncludeRelativeEnums::QorIncludeRelativeOption;
using QorIncludeRelativeOptions = qor::EnumSet<QorIncludeRelativeOption>;

class QORRelativesTable : public QORErTable {
    Q_OBJECT
    Q_PROPERTY(int RelativesOption READ GetRelativesOption WRITE SetRelativesOptionValue)
public:
    explicit QORRelativesTable(QObject* owner = nullptr);

    // Written directly, the group takes effect at the next MakeFilter or open.
    QORRelativesOptions RelativesOption = AllRecords;
    // Whether the obituary groups (all, living, deceased relatives) keep spouses and parents.
    bool ListIncludesSpouse = true;
    bool ListIncludesParents = true;
    // What the obituary name adds to the relative's name; read at each display of a row.
    bool NameIncludesRelationship = true;
    bool NameIncludesCity = false;
    bool NameIndicatesDeceased = false;

    // Stores the group and rebuilds the filter; the same group again changes nothing.
    void SetRelativesOption(QORRelativesOptions option);
    // The filter of the group; bond and date range play no part in it.
    void MakeFilter() override;
    void NameOnObitGetText(TField* sender, QString& text, bool displayText);

protected:
    void DoBeforeOpen() override;
    void DoAfterOpen() override;

private:
    int GetRelativesOption() const { return RelativesOption; }
    void SetRelativesOptionValue(int option) { RelativesOption = static_cast<QORRelativesOptions>(option); }
    void CacheFlagFields();

    QPointer<TField> onObit_;
    QPointer<TField> deceased_;
    QPointer<TField> pallbearer_;
    QPointer<TField> honorary_;
    QPointer<TField> usher_;
};

// "Bond = 'Relative'" and the condition of each option in the set.
QString MakeRelativeFilter(QorIncludeRelativeOptions options);
