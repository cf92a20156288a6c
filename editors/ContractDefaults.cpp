/*
 * Copies values between a contract row's fields and one section of an ini file. The table readers
 * offer the field's own value as the fallback, compare the result with the field, and open the row
 * for editing only when something has to be set. The writers only read the row. A field the table
 * lacks is skipped in both directions, so editors whose tables differ can share these methods.
 */
#include "editors/ContractDefaults.h"
#include "data/QORTable.h"
#include "foundation/QorComponentState.h"
#include "foundation/QorFormStateIni.h"
#include "foundation/Qormoney.h"
#include "foundation/Qorpaths.h"
#include "platform/db/TField.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TIniFile.h"
#include <QComboBox>

namespace qor {
namespace {

// The row takes a default only while it is being edited; a value it already holds is left
// untouched, so that reading marks nothing changed.
void ContractDefaultSetText(QORTable& table, TField* field, const QString& value)
{
    // A null text field reads as an empty string, so an empty default counts as equal and leaves
    // it null.
    if (field->AsString() == value)
        return;
    if (!table.IsPostable())
        table.Edit();
    field->SetAsString(value);
}

}  // namespace

ContractDefaults::ContractDefaults(QObject* owner, const QString& section, bool forWriting) : section_(section)
{
    const QString path = FormStateIniPath();
    if (forWriting)
        CreateEmptyFlatFile(path);
    state_ = std::make_unique<QorComponentState>(owner, path);
    state_->SetSection(section);
}

ContractDefaults::~ContractDefaults() = default;

void ContractDefaults::ReadText(QORTable& table, const QString& key, const QString& field)
{
    if (TField* target = table.FindField(field))
        ContractDefaultSetText(table, target, state_->Ini->ReadString(section_, key, target->AsString()));
}

void ContractDefaults::ReadNumber(QORTable& table, const QString& key, const QString& field, bool roundRead)
{
    TField* target = table.FindField(field);
    if (!target)
        return;
    double value = state_->Ini->ReadFloat(section_, key, round(target->AsFloat(), 3));
    // With roundRead a stored 9.7504 becomes 9.75; without it the field receives 9.7504.
    if (roundRead)
        value = round(value, 3);
    // Null is tested apart because it reads as 0: without the test a default of 0 would look equal
    // and the field would stay null.
    if (!target->IsNull() && target->AsFloat() == value)
        return;
    if (!table.IsPostable())
        table.Edit();
    target->SetAsFloat(value);
}

void ContractDefaults::ReadFlag(QORTable& table, const QString& key, const QString& field)
{
    TField* target = table.FindField(field);
    if (!target)
        return;
    const bool value = state_->ReadBool(section_, key, target->AsBoolean());
    // As with numbers, a null flag reads as false, so it needs its own test for a default of false
    // to be stored.
    if (!target->IsNull() && target->AsBoolean() == value)
        return;
    if (!table.IsPostable())
        table.Edit();
    target->SetAsBoolean(value);
}

int ContractDefaults::ReadInteger(const QString& key, int fallback)
{
    return state_->Ini->ReadInteger(section_, key, fallback);
}

void ContractDefaults::ReadIndex(const QString& key, QComboBox* combo, int current)
{
    const int index = ReadInteger(key, current);
    // A missing key returns current, and then the combo is not touched. If current is 1 and the
    // file holds 2, the combo moves to item 2.
    if (index != current)
        combo->setCurrentIndex(index);
}

void ContractDefaults::WriteText(QORTable& table, const QString& key, const QString& field)
{
    if (const TField* source = table.FindField(field))
        state_->Ini->WriteString(section_, key, source->AsString());
}

void ContractDefaults::WriteNumber(QORTable& table, const QString& key, const QString& field)
{
    // Written as text rather than as a float so that the file holds the rounded form: 2.7504 is
    // stored as 2.75.
    if (const TField* source = table.FindField(field))
        state_->Ini->WriteString(section_, key, FloatToStr(round(source->AsFloat(), 3)));
}

void ContractDefaults::WriteFlag(QORTable& table, const QString& key, const QString& field)
{
    if (const TField* source = table.FindField(field))
        state_->Ini->WriteBool(section_, key, source->AsBoolean());
}

void ContractDefaults::WriteInteger(const QString& key, int value) { state_->Ini->WriteInteger(section_, key, value); }

}  // namespace qor
