#pragma once
// A field of a data set: one column of the current record (a data field) or a value the
// program computes (calculated and lookup fields). A field is a component: its component Name
// (for example "PersonPersonID") differs from its FieldName ("PersonID"), and a named field
// can be found by that name anywhere in the process (TField::FindByName).
//
// The record keeps each value in its stored form (the form the database holds: dates as ISO
// text, flags as 0/1); the field classes convert on the way in and out, so a value the field
// cannot read raises EDatabaseError only when it is read.
#include "platform/component/TComponent.h"
#include "platform/db/DataSetTypes.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/TDateTime.h"
#include "platform/rtl/Variant.h"
#include <QString>
#include <functional>

class TDataSet;
class TField;

using TFieldNotifyEvent = std::function<void(TField* sender)>;
using TFieldGetTextEvent = std::function<void(TField* sender, QString& text, bool displayText)>;
using TFieldSetTextEvent = std::function<void(TField* sender, const QString& text)>;

class TField : public TComponent {
    Q_OBJECT
    Q_PROPERTY(QString FieldName READ FieldName WRITE SetFieldName)
    Q_PROPERTY(QString DisplayLabel READ DisplayLabel WRITE SetDisplayLabel)
    Q_PROPERTY(int DisplayWidth READ DisplayWidth WRITE SetDisplayWidth)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(int Size READ Size WRITE SetSize)
    Q_PROPERTY(QString EditMask READ EditMask WRITE SetEditMask)
    Q_PROPERTY(QString DefaultExpression READ DefaultExpression WRITE SetDefaultExpression)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool Required READ Required WRITE SetRequired)
public:
    explicit TField(QObject* owner = nullptr);
    ~TField() override;

    // The data set the field belongs to; setting it appends the field to that set's Fields.
    TDataSet* DataSet() const { return dataSet_; }
    void SetDataSet(TDataSet* dataSet);

    QString FieldName() const { return fieldName_; }
    void SetFieldName(const QString& name) { fieldName_ = name; }
    TFieldType DataType() const { return dataType_; }
    TFieldKind FieldKind() const { return fieldKind_; }
    void SetFieldKind(TFieldKind kind) { fieldKind_ = kind; }
    bool Calculated() const { return fieldKind_ == fkCalculated || fieldKind_ == fkInternalCalc; }
    void SetCalculated(bool on) { fieldKind_ = on ? fkCalculated : fkData; }
    bool Lookup() const { return fieldKind_ == fkLookup; }
    int Size() const { return size_; }
    void SetSize(int size) { size_ = size; }
    // 1-based position of a data field among the table's columns; 0 for other fields.
    int FieldNo() const { return fieldNo_; }
    // Position in the data set's Fields.
    int Index() const;
    void SetIndex(int index);

    QString DisplayLabel() const { return displayLabel_.isEmpty() ? fieldName_ : displayLabel_; }
    void SetDisplayLabel(const QString& label) { displayLabel_ = label; }
    QString DisplayName() const { return DisplayLabel(); }
    int DisplayWidth() const;
    void SetDisplayWidth(int width) { displayWidth_ = width; }
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    QString EditMask() const { return editMask_; }
    void SetEditMask(const QString& mask) { editMask_ = mask; }
    QString DefaultExpression() const { return defaultExpression_; }
    void SetDefaultExpression(const QString& expression) { defaultExpression_ = expression; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool Required() const { return required_; }
    void SetRequired(bool required) { required_ = required; }
    // Lookup fields: the value of LookupResultField in the LookupDataSet row whose
    // LookupKeyFields equal this data set's KeyFields.
    TDataSet* LookupDataSet = nullptr;
    QString KeyFields;
    QString LookupKeyFields;
    QString LookupResultField;

    // Values. Setting needs the data set in edit or insert state (calculated fields also while
    // the data set computes them). Text conversions use the pinned format settings.
    bool IsNull() const;
    Variant Value() const;
    void SetValue(const Variant& value);
    Variant AsVariant() const { return Value(); }
    void SetAsVariant(const Variant& value) { SetValue(value); }
    virtual QString AsString() const;
    virtual void SetAsString(const QString& text);
    virtual int AsInteger() const;
    virtual void SetAsInteger(int value);
    virtual double AsFloat() const;
    virtual void SetAsFloat(double value);
    virtual Currency AsCurrency() const;
    virtual void SetAsCurrency(Currency value);
    virtual TDateTime AsDateTime() const;
    virtual void SetAsDateTime(TDateTime value);
    virtual bool AsBoolean() const;
    virtual void SetAsBoolean(bool value);
    void Clear();
    // The value the current record had before the edit began.
    Variant OldValue() const;

    // Text for editing (Text) and for showing (DisplayText); OnGetText replaces both, and
    // OnSetText replaces the parsing of Text. Setting an empty text clears the field.
    QString Text() const { return TextFor(false); }
    void SetText(const QString& text);
    QString DisplayText() const { return TextFor(true); }

    virtual bool IsBlob() const { return false; }
    bool CanModify() const;

    TFieldGetTextEvent OnGetText;
    TFieldSetTextEvent OnSetText;
    TFieldNotifyEvent OnChange;
    TFieldNotifyEvent OnValidate;

    // A live field whose component Name matches (case-insensitive), anywhere in the process.
    static TField* FindByName(const QString& componentName);

    // The value as the record stores it (no conversion), and its typed reading.
    Variant StoredValue() const;
    // Converts a value to the stored form; raises EConvertError when it does not fit.
    virtual Variant ToStorage(const Variant& value) const;
    // Reads a stored value; raises EDatabaseError when it cannot be read as this type.
    virtual Variant FromStorage(const Variant& stored) const;

protected:
    explicit TField(TFieldType type, QObject* owner);
    // The record's stored value in place; nullptr without a data set or slot.
    const Variant* StoredSlot() const;
    // The text of a non-null value when no OnGetText handler is attached.
    virtual QString FormatText(bool displayText) const;
    // Parses text into a value; empty text has been handled (it clears) before this runs.
    virtual void ParseText(const QString& text) { SetAsString(text); }
    void SetStored(const Variant& stored);
    [[noreturn]] void ConversionError(const QString& typeName) const;
    [[noreturn]] void RangeError(const QString& value, int64_t lowest, int64_t highest) const;

    TFieldType dataType_ = ftUnknown;

private:
    friend class TDataSet;
    friend class TFields;
    QString TextFor(bool displayText) const;

    TDataSet* dataSet_ = nullptr;
    QString fieldName_;
    QString displayLabel_;
    QString editMask_;
    QString defaultExpression_;
    TFieldKind fieldKind_ = fkData;
    int size_ = 0;
    int displayWidth_ = 0;
    int fieldNo_ = 0;
    int slot_ = -1;          // position of the value in the data set's record buffer
    bool visible_ = true;
    bool readOnly_ = false;
    bool required_ = false;
    bool createdByDataSet_ = false;  // default fields go away when their data set closes
};
