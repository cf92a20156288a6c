#pragma once
// The date picker: a date shown "mm/dd/yyyy", bound to a date field or standing alone. Typed
// dates may give the year in two digits, read in the hundred years from 1950, and may be typed
// as digits alone ("03031940", "030340"); the zero date and an empty text mean no date (a null
// field). A picker of a date that has already happened (a birth, a death) reads two digits as
// the latest such year that does not put the date after today, so that "030340" is 1940 and
// never a birth still to come. A text that is not a date is said to be none and stays to be
// corrected: Date() keeps the last good date, and a bound field is not written until the text
// is a date.
#include "platform/dbcontrols/TFieldDataLink.h"
#include "platform/rtl/TDateTime.h"
#include <QLineEdit>

class TDataSource;

Q_MOC_INCLUDE("platform/db/TDataSource.h")
class TwwDBDateTimePicker : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(TDataSource* DataSource READ DataSource WRITE SetDataSource STORED false)
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
    Q_PROPERTY(bool DatesInPast READ DatesInPast WRITE SetDatesInPast)
public:
    // A widget owner is also the visual parent; any other owner is recorded as the owner.
    explicit TwwDBDateTimePicker(QObject* owner = nullptr);

    QString Name() const { return objectName(); }
    void SetName(const QString& name) { setObjectName(name); }
    TDataSource* DataSource() const { return link_.DataSource(); }
    void SetDataSource(TDataSource* source) { link_.SetDataSource(source); }
    QString DataField() const { return link_.FieldName(); }
    void SetDataField(const QString& name) { link_.SetFieldName(name); }
    TField* Field() const { return link_.Field(); }
    // A date that has happened: two-digit years are read back from today (the UI services'
    // clock). Off by default.
    bool DatesInPast() const { return datesInPast_; }
    void SetDatesInPast(bool value) { datesInPast_ = value; }

    // The date shown; 0 for none.
    TDateTime Date() const { return date_; }
    void SetDate(TDateTime date);

    // "m/d/yy", "m/d/yyyy" (also with "-" or "."), "mmddyy", "mmddyyyy"; an empty text is the
    // zero date. False for a text that is no date.
    static bool ParseDate(const QString& text, TDateTime& date);
    // The same, with a two-digit year read as the latest one that keeps the date on or before
    // the day notAfter; a year typed in four digits is taken as it is.
    static bool ParseDate(const QString& text, TDateTime& date, TDateTime notAfter);
    // What the picker says of a text that is no date.
    static QString NotADateMessage(const QString& text);
    static QString DateText(TDateTime date);

    std::function<void(QObject* sender)> OnChange;

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void ShowFieldValue();
    // Takes the typed text as the date; false, said in a message, when it is not one.
    bool AcceptTypedText();
    void KeepTypedText();
    // ParseDate as this picker reads a text.
    bool ReadDate(const QString& text, TDateTime& date) const;

    TFieldDataLink link_;
    TDateTime date_ = 0;
    bool datesInPast_ = false;
    bool reporting_ = false;
};
