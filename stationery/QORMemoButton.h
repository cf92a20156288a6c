#pragma once
// A button bound to a memo field of rich text: a click checks the field for damage, opens the
// "Edit Memo" editor on it and posts the record. While the memo holds text the button shows
// its NotEmptyBitmap.
#include "platform/component/TBitBtn.h"
#include "platform/graphics/TBitmap.h"
#include <QPointer>

class QORFontComboDlg;
class TDataSource;
class TField;
class TMemoField;
Q_MOC_INCLUDE("controls/Qorfontcombodlg.h")
Q_MOC_INCLUDE("platform/db/TDataSource.h")
Q_MOC_INCLUDE("platform/db/TMemoField.h")

class QORMemoButton : public TBitBtn {
    Q_OBJECT
    Q_PROPERTY(bool BlobChecking MEMBER BlobChecking)
    Q_PROPERTY(TMemoField* DataField READ DataField WRITE SetDataField)
    Q_PROPERTY(TDataSource* DataSource READ DataSource WRITE SetDataSource)
    Q_PROPERTY(QORFontComboDlg* FontDialog READ FontDialog WRITE SetFontDialog)
public:
    explicit QORMemoButton(QObject* owner = nullptr);

    bool BlobChecking = true;

    TMemoField* DataField() const;
    void SetDataField(TMemoField* field);
    // Kept for the host; the button's operations work on the field's own data set.
    TDataSource* DataSource() const;
    void SetDataSource(TDataSource* source);
    // Handed to the editor: a new empty memo starts in its font.
    QORFontComboDlg* FontDialog() const;
    void SetFontDialog(QORFontComboDlg* dialog);
    // Owned by the button; shown as the glyph while the memo holds text.
    TBitmap* NotEmptyBitmap() { return &notEmptyBitmap_; }
    void SetNotEmptyBitmap(const TBitmap* bitmap);

    void Click() override;
    // The glyph follows whether the memo holds text.
    void UpdateGlyph();
    void Update();

private:
    TBitmap notEmptyBitmap_;
    QIcon plainGlyph_;
    QPointer<TMemoField> dataField_;
    QPointer<TDataSource> dataSource_;
    QPointer<QORFontComboDlg> fontDialog_;
};

// Checks the field for damage and runs the editor on it; the editor's modal result, or 0 when
// the field is no blob field. A memo is never cut to a size: rich text cut short is broken.
int EditMemoField(TField* field, bool blobChecking, QORFontComboDlg* fontDialog = nullptr);
