#pragma once
// Binary data. The bytes travel in the record as text whose characters are the byte values
// (Latin-1), so that they round-trip through every value type unchanged.
#include "platform/db/TField.h"
#include <QByteArray>

class TBlobField : public TField {
    Q_OBJECT
public:
    explicit TBlobField(QObject* owner = nullptr) : TField(ftBlob, owner) {}
    bool IsBlob() const override { return true; }
    QByteArray AsBytes() const;
    void SetAsBytes(const QByteArray& bytes);
    // Size in bytes of the current value.
    int BlobSize() const;
    bool LoadFromFile(const QString& path);
    bool SaveToFile(const QString& path) const;
    Variant ToStorage(const Variant& value) const override;
    Variant FromStorage(const Variant& stored) const override;

protected:
    TBlobField(TFieldType type, QObject* owner) : TField(type, owner) {}
    QString FormatText(bool displayText) const override;
};
