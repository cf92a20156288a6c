#include "records/QORBookkeeping.h"
#include "foundation/Qordates.h"
#include "platform/rtl/SysUtils.h"

namespace qor {

QString BookkeepingField(const QString& text, bool quoted) {
    QString field = text;
    for (QChar& c : field)
        if (c == u'\t' || c == u'\r' || c == u'\n') c = u' ';
    if (quoted) field.replace(u'"', QLatin1String("\"\""));
    return field;
}

bool FitsBookkeepingField(const QString& code, QChar separator) {
    for (const QChar c : code)
        if (c == separator || c == u'"' || c == u'\t' || c == u'\r' || c == u'\n') return false;
    return true;
}

QString BookkeepingAmount(Currency amount) { return FormatFloat("0.00;-0.00", amount.ToDouble()); }

}  // namespace qor

QString QBDetailLine(const QString& kind, TDateTime date, const QString& account, Currency amount,
                     const QString& memo) {
    if (amount == Currency()) return {};
    // The interchange file names an account by its text: a tab or line break in it would shift
    // the line, so it goes as a blank, and the importer refuses the account it does not know.
    return kind + "\t\tGENERAL JOURNAL\t" + FormatDate(date, "mm/dd/yy") + '\t' +
           qor::BookkeepingField(account, false) + "\t\t" +
           qor::BookkeepingAmount(amount) + "\t\t" + qor::BookkeepingField(memo, false) + "\t\r\n";
}

QString QBDetailPair(TDateTime date, const QString& firstAccount, const QString& secondAccount,
                     Currency amount, const QString& memo) {
    if (amount == Currency()) return {};
    return QBDetailLine("TRNS", date, firstAccount, amount, memo) +
           QBDetailLine("SPL", date, secondAccount, -amount, memo) + "ENDTRNS\r\n";
}
