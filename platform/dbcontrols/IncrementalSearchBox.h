#pragma once
// The incremental search box: as the user types, the data set of its data source moves to the
// nearest key of its active index (the first row at or after the text). Its picture mask may
// ask for the first letter of each word in upper case ("&" in the mask), as names are typed.
#include <QLineEdit>
#include <QPointer>

#include "platform/db/TDataSource.h"

namespace qor {

class IncrementalSearchBox : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString PictureMask READ PictureMask WRITE SetPictureMask)
public:
    // A widget owner is also the visual parent; any other owner is recorded as the owner.
    explicit IncrementalSearchBox(QObject* owner = nullptr);

    QString Name() const { return objectName(); }
    void SetName(const QString& name) { setObjectName(name); }
    TDataSource* DataSource() const { return source_; }
    void SetDataSource(TDataSource* source) { source_ = source; }
    QString PictureMask() const { return pictureMask_; }
    void SetPictureMask(const QString& mask) { pictureMask_ = mask; }

    // Moves the data set to the nearest key for the text; an empty text goes to the first row.
    void Search(const QString& text);
    // The text as the mask has it typed: with "&", each word's first letter in upper case.
    QString MaskedText(const QString& text) const;

private:
    void TextTyped();

    QPointer<TDataSource> source_;
    QString pictureMask_;
};

}  // namespace qor
