#pragma once
// What the two-column lists share: a loop table whose records make the lines, a right column,
// and up to three extra lines under each line. The left column is the inherited data field.
#include "designer/ListLineRecords.h"
#include "designer/TDocData.h"
#include "data/QORTable.h"
#include <QStringList>
#include <vector>

class TDocDataDuoListForm;
class TStringList;


class TDocLoopList : public TDocData {
    Q_OBJECT
    Q_PROPERTY(QORTable* LoopTable READ LoopTable WRITE SetLoopTable)
    Q_PROPERTY(TField* DataField2 READ DataField2 WRITE SetField2)
    Q_PROPERTY(QString PrintMask2 READ PrintMask2 WRITE SetPrintMask2)
    Q_PROPERTY(TField* RightColField READ RightColField WRITE SetRightColField)
    Q_PROPERTY(QString RightColMask READ RightColMask WRITE SetRightColMask)
    Q_PROPERTY(TField* LeftColField2 READ LeftColField2 WRITE SetLeftColField2)
    Q_PROPERTY(TField* LeftColField3 READ LeftColField3 WRITE SetLeftColField3)
    Q_PROPERTY(TField* LeftColField4 READ LeftColField4 WRITE SetLeftColField4)
    Q_PROPERTY(QString LeftColMask2 READ LeftColMask2 WRITE SetLeftColMask2)
    Q_PROPERTY(QString LeftColMask3 READ LeftColMask3 WRITE SetLeftColMask3)
    Q_PROPERTY(QString LeftColMask4 READ LeftColMask4 WRITE SetLeftColMask4)
public:
    explicit TDocLoopList(QObject* owner = nullptr) : TDocData(owner) {}

    // The mask a date field gets when its own is empty.
    static inline const QString DateMask = QStringLiteral("mmmm d, yyyy");

    QORTable* LoopTable() const;
    virtual void SetLoopTable(QORTable* table);
    TField* DataField2() const { return field2_; }
    virtual void SetField2(TField* field);
    QString PrintMask2() const { return mask2_; }
    void SetPrintMask2(const QString& mask) { mask2_ = mask; }
    // Reads as empty; a field set here becomes the right column (DataField2).
    TField* RightColField() const { return nullptr; }
    virtual void SetRightColField(TField* field);
    QString RightColMask() const { return rightColMask_; }
    void SetRightColMask(const QString& mask) { rightColMask_ = mask; }
    TField* LeftColField2() const { return extra_[0].field; }
    virtual void SetLeftColField2(TField* field) { SetExtraField(0, field); }
    TField* LeftColField3() const { return extra_[1].field; }
    virtual void SetLeftColField3(TField* field) { SetExtraField(1, field); }
    TField* LeftColField4() const { return extra_[2].field; }
    virtual void SetLeftColField4(TField* field) { SetExtraField(2, field); }
    QString LeftColMask2() const { return extra_[0].mask; }
    void SetLeftColMask2(const QString& mask) { extra_[0].mask = mask; }
    QString LeftColMask3() const { return extra_[1].mask; }
    void SetLeftColMask3(const QString& mask) { extra_[1].mask = mask; }
    QString LeftColMask4() const { return extra_[2].mask; }
    void SetLeftColMask4(const QString& mask) { extra_[2].mask = mask; }

    // The message of a failed check, with the sentence that sends the user to support.
    static QString WithSupportText(const QString& message);

    // A click edits the record of the line printed at y, when a line of one record printed there.
    bool TakeRecordAt(int y) override;
    bool ListsRecords() const override { return true; }

protected:
    // Fills the field combos from the property panel's field list, the table combo from
    // tables, and loads the table, the font, the fields and their masks.
    void LoadListForm(TDocDataDuoListForm& form, const TStringList& tables);
    // Stores what LoadListForm loaded.
    void StoreListForm(const TDocDataDuoListForm& form);
    // The property panel's field list: field names with their fields.
    static void PanelFields(TStringList& fields);
    // What one record prints: the left and right columns, then the extra lines that have text.
    struct ListEntry {
        QString left;
        QString right;
        QStringList extras;
        TBookmark record;  // invalid for a line that stands for several records
        int Rows() const { return 1 + int(extras.size()); }
    };

    // The report takes the element's font, its line height and the element's top; the lines
    // printed from here on are recorded with their records.
    void StartLines(TBaseReport* report);
    // The current record's entry.
    ListEntry ReadEntry() const;
    // The entries one under another from the element's top, as many as its box holds above
    // reservedRows kept free at its bottom (a total's). The box is the list's room: when some
    // entries do not fit, or unshown more were left out before, its last row says how many
    // lines it does not show rather than run them over what is printed below it.
    void PrintEntries(TBaseReport* report, const std::vector<ListEntry>& entries, int unshown, int reservedRows);
    // The row that says how many lines a full box leaves out.
    virtual QString NotShownText(int count) const;

private:
    struct ExtraLine {
        QPointer<TField> field;
        QString mask;
    };
    void SetExtraField(int index, TField* field);
    void PrintEntry(TBaseReport* report, const ListEntry& entry);
    // The rows of the current font that fit between the element's top and bottom edges.
    int RowsInBox(const TBaseReport* report) const;
    static void TakeDateMask(TField* field, QString& mask);

    QPointer<QORTable> loopTable_;
    QPointer<TField> field2_;
    QString mask2_;
    QString rightColMask_;
    ExtraLine extra_[3];
    ListLineRecords lineRecords_;
};
