#pragma once
// SQL conditions for role (bond) names, the relatives of a case and the preneed/at-need
// status of funerals.
#include "foundation/QORRelativesOptions.h"
#include "foundation/QorPnStatus.h"
#include "platform/rtl/TDateTime.h"
#include "platform/rtl/TStringList.h"
#include <QString>

// "Bond = '<bond>'", the bond quoted as an SQL literal.
QString SqlBondCondition(const QString& bond);
QString SqlBondFilter(const QString& names);
QString SqlMultiBondFilter(const TStringList& names);
QString SqlRelativeFilter(QORRelativesOptions option, TDateTime from, TDateTime to);
// The arrangement-status condition alone; empty for QorAllPreneedAtneed and values out of range.
QString PnStatusCondition(QorPnStatus status);
QString SqlFuneralFilter(QorPnStatus status, TDateTime from, TDateTime to);
