/*
 * Declares the field for whole numbers and the base for narrower ones. It overrides the
 * conversions to and from storage and text, and keeps one mask for display and one for editing.
 */
#pragma once
// A whole number; DisplayFormat and EditFormat use FormatFloat's masks.
#include "platform/db/TField.h"

#include <cstdint>
#include <utility>

class TIntegerField : public TField {
    Q_OBJECT
    Q_PROPERTY(QString DisplayFormat READ DisplayFormat WRITE SetDisplayFormat)
public:
    explicit TIntegerField(QObject* owner = nullptr) : TField(ftInteger, owner) {}
    QString DisplayFormat() const { return displayFormat_; }
    void SetDisplayFormat(const QString& format) { displayFormat_ = format; }
    QString EditFormat() const { return editFormat_; }
    void SetEditFormat(const QString& format) { editFormat_ = format; }
    int AsInteger() const override;
    void SetAsString(const QString& text) override;
    Variant ToStorage(const Variant& value) const override;
    Variant FromStorage(const Variant& stored) const override;

protected:
    // Lets a derived class keep the number handling under a field type of its own, as
    // TSmallintField does with ftSmallint.
    TIntegerField(TFieldType type, QObject* owner) : TField(type, owner) {}
    QString FormatText(bool displayText) const override;

private:
    // The lowest and highest number the field holds.
    std::pair<int64_t, int64_t> Range() const;

    QString displayFormat_;
    QString editFormat_;
};
