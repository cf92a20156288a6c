/*
 * Turns role names, relative options, funeral statuses and dates into SQL conditions. The bond
 * filters return a whole where clause, while the relative and funeral filters return bare
 * conditions that a caller can still combine or pass to SqlWhere. An option without a condition of
 * its own yields empty text and so sets no limit.
 */
#include "foundation/Qorsqlfilters.h"
#include "foundation/Qorsql.h"
#include "foundation/Qorstrings.h"

namespace {

QString RelativesCondition(QORRelativesOptions option) {
    switch (option) {
    case AllRelatives: return "OnObit = True";
    case LivingRelatives: return "OnObit = True and Deceased = False";
    case DeceasedRelatives: return "OnObit = True and Deceased = True";
    // The column is lowercased before comparing, so the words listed here must stay in lower case.
    case Spouse: return "lcase(Relationship) in ('wife' , 'husband' , 'spouse')";
    case SurvivingSpouse: return "Deceased = False and (lcase(Relationship) in ('wife' , 'husband' , 'spouse'))";
    case Father: return "lcase(Relationship) = 'father'";
    case Mother: return "lcase(Relationship) = 'mother'";
    case Pallbearers: return "Pallbearer = True";
    case Honorary: return "Honorary = True";
    case Ushers: return "Usher = True";
    default: return QString();
    }
}


}  // namespace

QString SqlBondCondition(const QString& bond) { return "Bond = " + SqlInQuotes(bond); }

QString SqlMultiBondFilter(const TStringList& names) {
    QStringList conditions;
    for (int i = 0; i < names.Count(); ++i) conditions << SqlBondCondition(names[i]);
    // The "or" chain has no parentheses of its own; wrap it before adding an "and". An empty list
    // gives no clause.
    return SqlWhere(conditions.join(" or "));
}

QString SqlBondFilter(const QString& names) {
    if (names.contains(',')) {
        TStringList list;
        list.SetDelimitedText(names);
        return SqlMultiBondFilter(list);
    }
    // "all" lifts the filter only when it is the whole text; inside a comma list it is a name like
    // the others.
    if (names.isEmpty() || names.compare("all", Qt::CaseInsensitive) == 0) return QString();
    return SqlWhere(SqlBondCondition(names));
}

QString SqlRelativeFilter(QORRelativesOptions option, TDateTime from, TDateTime to) {
    // The where comes off first, since AndParens would otherwise enclose the keyword in the
    // parentheses.
    const QString relatives = AndParens(SqlRemoveWhere(SqlBondFilter("Relative")), RelativesCondition(option));
    return AndParens(relatives, SqlDateRange("DeathDate", from, to));
}

QString SqlFuneralFilter(QorPnStatus status, TDateTime from, TDateTime to) {
    // Joining without parentheses works because both sides hold nothing but "and" terms.
    return Splice(PnStatusCondition(status), " and ", SqlDateRange("DeathDate", from, to));
}

QString PnStatusCondition(QorPnStatus status) {
    switch (status) {
    case QorAllAtneed: return "IsAtneed = True";
    case QorWasPreneed: return "IsAtneed = True and HasPreneed = True";
    case QorWasntPreneed: return "IsAtneed = True and HasPreneed = False";
    case QorAllPreneed: return "HasPreneed = True";
    case QorUnservicedPn: return "IsAtneed = False and HasPreneed = True";
    case QorNeitherPnAr: return "IsAtneed = False and HasPreneed = False";
    default: return QString();
    }
}
