// Finding values of the current record that cannot be read, memos longer than they should be,
// and zero dates, and repairing them in place.
#include "data/QORTable.h"
#include "platform/db/EDatabaseError.h"
#include "platform/db/TDateField.h"
#include "platform/db/TMemoField.h"
#include "foundation/Qorstatus.h"

namespace {

// The longest prefix of the text whose UTF-8 form fits the byte count, cut between characters
// (never inside a surrogate pair).
QString CutToBytes(const QString& text, int maxBytes) {
    int bytes = 0;
    int i = 0;
    while (i < text.size()) {
        const int units = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const int size = QStringView(text).mid(i, units).toUtf8().size();
        if (bytes + size > maxBytes) break;
        bytes += size;
        i += units;
    }
    return text.left(i);
}

}  // namespace

void QORTable::TestField(TField* field, int maxSize) {
    if (!field || field->IsNull()) return;
    try {
        (void)field->Value();
    } catch (const EDatabaseError& error) {
        ShowLogMessage("Corrupt field\n" + error.Message + "\n" + field->FieldName());
        field->DataSet()->Edit();
        field->Clear();
        return;
    }
    auto* memo = qobject_cast<TMemoField*>(field);
    // The stored form of a memo is UTF-8: its size in bytes is that of the UTF-8 text.
    const int bytes = memo ? static_cast<int>(memo->AsString().toUtf8().size()) : 0;
    if (memo && maxSize != 0 && bytes > maxSize) {
        ShowLogMessage(field->FieldName() + " is too big. [" + QString::number(bytes) +
                       " bytes]\nTruncating to " + QString::number(maxSize) + " bytes.");
        memo->DataSet()->Edit();
        // Cut at a character boundary within the byte limit: the text stays valid and the
        // memo is never lost.
        memo->SetAsString(CutToBytes(memo->AsString(), maxSize));
    }
    TestDateField(field);
}

void QORTable::TestDateField(TField* field) {
    if (!qobject_cast<TDateField*>(field) || field->IsNull()) return;
    bool clear = false;
    try {
        clear = field->AsFloat() == 0.0;
        if (!clear) (void)field->AsDateTime();
    } catch (const EDatabaseError&) {
        clear = true;
    }
    if (!clear) return;
    field->DataSet()->Edit();
    field->Clear();
}

void QORTable::TestDateFields() {
    for (int i = 0; i < FieldCount(); ++i) TestDateField(Fields()[i]);
}
