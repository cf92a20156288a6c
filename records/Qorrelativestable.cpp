/*
 * Shows chosen groups of a case's relatives by turning options into filter texts, and composes the
 * name printed for a relative on the obituary. SetRelativesOption stores the group and MakeFilter
 * applies its filter, taking the spouse and parent switches into account. Opening the table runs
 * DoBeforeOpen, which may add the calculated NameOnObit field, and then DoAfterOpen, which sets
 * the filter again and prepares the flag fields. MakeRelativeFilter is independent of any table:
 * it joins a set of include options into one text for the caller.
 */
#include "records/Qorrelativestable.h"
#include "foundation/Qorstrings.h"
#include "platform/component/ClassRegistry.h"
#include "platform/db/TBooleanField.h"
#include "platform/db/TStringField.h"
#include <typeinfo>

namespace {

void RegisterRelativesTable() { qor::RegisterComponents<QORRelativesTable>(qor::palette::Tables); }

const char* const kRelativeBondFilter = "Bond = 'Relative'";
// "and" binds tighter than "or", so a relative with an empty relationship passes. 'Wife' is
// lowered to 'wife' and fails, 'Son' passes. The outer parentheses keep the "or" from escaping
// when the text is joined to other conditions with "and".
const char* const NotSpouse =
    "(lower(Relationship) <> 'husband' and lower(Relationship) <> 'wife' and lower(Relationship) <> 'spouse' or "
    "Empty(Relationship))";
// The one group whose empty-relationship test reads lower(Relationship); the same rows pass.
const char* const AllButSpouse =
    "(lower(Relationship) <> 'husband' and lower(Relationship) <> 'wife' and lower(Relationship) <> 'spouse' or "
    "Empty(lower(Relationship)))";
const char* const NotParent =
    "(lower(Relationship) <> 'father' and lower(Relationship) <> 'mother' or Empty(Relationship))";
const char* const NotSpouseNorParent =
    "(lower(Relationship) <> 'husband' and lower(Relationship) <> 'wife' and lower(Relationship) <> 'spouse'  and "
    "lower(Relationship) <> 'father' and lower(Relationship) <> 'mother' or Empty(Relationship))";
// There is no test for an empty relationship here, so a relative without one is not taken for a
// spouse.
const char* const SpouseOnly =
    "(lower(Relationship) = 'husband' or lower(Relationship) = 'wife' or lower(Relationship) = 'spouse')";

// The groups that list relatives on the obituary may leave out spouses and parents.
QString ObituaryGroup(const QString& condition, bool withSpouse, bool withParents) {
    // The condition is either empty or begins with " and ", since it is appended directly. With "
    // and Deceased = true", no spouses but parents allowed, the result is the bond, OnObit and
    // Deceased tests followed by NotSpouse.
    QString filter = QStringLiteral("Bond = 'Relative' and OnObit = true") + condition;
    if (!withSpouse && !withParents) return filter + " and " + NotSpouseNorParent;
    if (!withSpouse) return filter + " and " + (condition.isEmpty() ? AllButSpouse : NotSpouse);
    if (!withParents) return filter + " and " + NotParent;
    return filter;
}

// Relationships are compared without lower(), so three spellings are listed for each: 'Wife',
// 'wife' and 'WIFE' match, other mixtures of case do not. An option without a case yields an empty
// string.
QString IncludeCondition(QorIncludeRelativeOption option) {
    switch (option) {
    case IncludeOnObit: return QStringLiteral("OnObit = True");
    case IncludeLiving: return QStringLiteral("Deceased = False");
    case IncludeDeceased: return QStringLiteral("Deceased = True");
    case IncludeSpouse:
        return QStringLiteral("(Relationship = 'Spouse' or Relationship = 'spouse' or Relationship = 'SPOUSE' or "
                              "Relationship = 'Wife' or Relationship = 'wife' or Relationship = 'WIFE' or "
                              "Relationship = 'Husband' or Relationship = 'husband' or Relationship = 'HUSBAND')");
    case IncludeFather:
        return QStringLiteral("(Relationship = 'Father' or Relationship = 'father' or Relationship = 'FATHER')");
    case IncludeMother:
        return QStringLiteral("(Relationship = 'Mother' or Relationship = 'mother' or Relationship = 'MOTHER')");
    case IncludeNoParents:
        return QStringLiteral("(Relationship <> 'Mother' and Relationship <> 'mother' and Relationship <> 'MOTHER' and "
                              "Relationship <> 'Father' and Relationship <> 'father' and Relationship <> 'FATHER')");
    case IncludePallbearers: return QStringLiteral("Pallbearer = True");
    case IncludeHonorary: return QStringLiteral("Honorary = True");
    case IncludeUshers: return QStringLiteral("Usher = True");
    }
    return QString();
}

}  // namespace

QOR_REGISTER_UNIT(RegisterRelativesTable);

QORRelativesTable::QORRelativesTable(QObject* owner) : QORErTable(owner) {}

void QORRelativesTable::SetRelativesOption(QORRelativesOptions option) {
    // Setting the same option again does not rebuild the filter, even if ListIncludesSpouse or
    // ListIncludesParents has changed meanwhile. Those switches are read in MakeFilter.
    if (option == RelativesOption) return;
    RelativesOption = option;
    MakeFilter();
}

void QORRelativesTable::MakeFilter() {
    QString filter;
    // The spouse and parent switches affect just the first three groups. Pallbearers and Honorary
    // also take relatives who are not on the obituary, while Ushers requires OnObit. An option
    // without a case shows all rows of the 'Relative' bond.
    switch (RelativesOption) {
    case AllRelatives: filter = ObituaryGroup(QString(), ListIncludesSpouse, ListIncludesParents); break;
    case LivingRelatives:
        filter = ObituaryGroup(QStringLiteral(" and Deceased = false"), ListIncludesSpouse, ListIncludesParents);
        break;
    case DeceasedRelatives:
        filter = ObituaryGroup(QStringLiteral(" and Deceased = true"), ListIncludesSpouse, ListIncludesParents);
        break;
    case Spouse: filter = QStringLiteral("Bond = 'Relative' and OnObit = true and ") + SpouseOnly; break;
    case SurvivingSpouse:
        filter = QStringLiteral("Bond = 'Relative' and OnObit = true and ") + SpouseOnly + " and Deceased = false";
        break;
    case Father: filter = QStringLiteral("Bond = 'Relative' and OnObit = true and lower(Relationship) = 'father'"); break;
    case Mother: filter = QStringLiteral("Bond = 'Relative' and OnObit = true and lower(Relationship) = 'mother'"); break;
    case Pallbearers: filter = QStringLiteral("Bond = 'Relative' and Pallbearer = true"); break;
    case Honorary: filter = QStringLiteral("Bond = 'Relative' and Honorary = true"); break;
    case Ushers: filter = QStringLiteral("Bond = 'Relative' and OnObit = true and Usher = true"); break;
    default: filter = QString::fromLatin1(kRelativeBondFilter); break;
    }
    // The qualified call goes straight to QORTable, so an ApplyFilter declared in a class derived
    // from it is not run.
    QORTable::ApplyFilter(filter);
}

void QORRelativesTable::DoBeforeOpen() {
    if (Active()) return;
    // Filtering is off during the open and comes back in DoAfterOpen, once the group's filter has
    // been built.
    SetFiltered(false);
    QORErTable::DoBeforeOpen();
    // Subclasses declare their own calculated fields.
    if (AutoCreateFields && !FindField(QStringLiteral("NameOnObit")) && typeid(*this) == typeid(QORRelativesTable))
        AddStringField(QStringLiteral("NameOnObit"), 100,
                       [this](TField* sender, QString& text, bool display) { NameOnObitGetText(sender, text, display); },
                       QStringLiteral("Name On Obit"));
}

// The bond table's step switches filtering by the bond, which a relatives table does not use:
// the group's filter is switched on again, so that an opened table never shows other rows.
void QORRelativesTable::DoAfterOpen() {
    MakeFilter();
    QORErTable::DoAfterOpen();
    if (!Filter().isEmpty() && !Filtered()) SetFiltered(true);
    CacheFlagFields();
    // This also serves a calculated NameOnObit that a subclass declared and DoBeforeOpen therefore
    // did not create. A stored field of that name keeps its own text.
    if (TField* name = FindField(QStringLiteral("NameOnObit")); name && name->Calculated())
        SetOnGetText(QStringLiteral("NameOnObit"),
                     [this](TField* sender, QString& text, bool display) { NameOnObitGetText(sender, text, display); });
}

// New relatives are on the obituary, living, and neither bearer nor usher unless set otherwise.
void QORRelativesTable::CacheFlagFields() {
    // The slots are looked up anew at each open, and a flag the table lacks leaves its slot null.
    // A default expression that is already set wins over the initial value given here.
    const auto cache = [this](QPointer<TField>& slot, const char* name, const char* initial) {
        slot = FindField(QString::fromLatin1(name));
        if (slot && slot->DefaultExpression().isEmpty()) slot->SetDefaultExpression(QString::fromLatin1(initial));
    };
    cache(onObit_, "OnObit", "True");
    cache(deceased_, "Deceased", "False");
    cache(pallbearer_, "Pallbearer", "False");
    cache(honorary_, "Honorary", "False");
    cache(usher_, "Usher", "False");
}

void QORRelativesTable::NameOnObitGetText(TField*, QString& text, bool) {
    const auto* name = qobject_cast<const TStringField*>(FindField(QStringLiteral("PersonName")));
    const auto* deceased = qobject_cast<const TBooleanField*>(FindField(QStringLiteral("Deceased")));
    // If either field is missing or of another type, the text stays as it was passed in.
    if (!name || !deceased) return;
    // The parts follow a fixed order: name, relationship, city, deceased. With all three switches
    // on, a deceased sister gets her name, then "Sister", her city and "deceased"; a living one
    // ends with the city.
    text = name->AsString();
    if (NameIncludesRelationship) text = CommaSplice(text, GetRelationship());
    if (NameIncludesCity) {
        const TField* city = FindField(QStringLiteral("CityState"));
        text = CommaSplice(text, city ? city->AsString() : QString());
    }
    if (NameIndicatesDeceased)
        text = deceased->AsBoolean() ? CommaSplice(text, QStringLiteral("deceased")) : text.trimmed();
}

QString MakeRelativeFilter(QorIncludeRelativeOptions options) {
    // The array fixes the order of the conditions, so equal option sets give equal text. An option
    // missing from it is ignored, so a new one needs an entry here and a case in IncludeCondition.
    static const QorIncludeRelativeOption order[] = {IncludeOnObit,   IncludeLiving,      IncludeDeceased,
                                                     IncludePallbearers, IncludeHonorary, IncludeUshers,
                                                     IncludeSpouse,   IncludeFather,      IncludeMother,
                                                     IncludeNoParents};
    QString filter = QString::fromLatin1(kRelativeBondFilter);
    // Conditions add up with "and". IncludeSpouse with IncludeLiving gives the bond test, Deceased
    // = False, then the spouse test, while IncludeFather with IncludeMother matches no row. An
    // empty set leaves the bond test alone.
    for (QorIncludeRelativeOption option : order)
        if (options.Contains(option)) filter = Splice(filter, QStringLiteral(" and "), IncludeCondition(option));
    return filter;
}
