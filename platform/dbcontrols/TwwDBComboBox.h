#pragma once
// The data-aware combo box: items with attached objects, an edit part (csDropDown) or a pure
// list (csDropDownList), bound to one field of a data source. Derived combos hook in through
// the virtual DropDown (the list is about to open), CloseUp (the list closed; accept is true
// when an item was picked), Change (the text changed) and KeyDown (a key, which they may
// consume by setting it to 0).
#include "platform/dbcontrols/TFieldDataLink.h"
#include <QComboBox>
#include <functional>

class TDataSource;

Q_MOC_INCLUDE("platform/db/TDataSource.h")
class TwwDBComboBox : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(TDataSource* DataSource READ DataSource WRITE SetDataSource STORED false)
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
    Q_PROPERTY(bool AutoDropDown READ AutoDropDown WRITE SetAutoDropDown)
    Q_PROPERTY(TComboStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(bool Sorted READ Sorted WRITE SetSorted)
    Q_PROPERTY(int DropDownCount READ DropDownCount WRITE SetDropDownCount)
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
public:
    enum TComboStyle : int { csDropDown, csDropDownList };
    Q_ENUM(TComboStyle)

    // A widget owner is also the visual parent; any other owner is recorded as the owner.
    explicit TwwDBComboBox(QObject* owner = nullptr);

    QString Name() const { return objectName(); }
    void SetName(const QString& name) { setObjectName(name); }
    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }

    TDataSource* DataSource() const { return link_.DataSource(); }
    void SetDataSource(TDataSource* source) { link_.SetDataSource(source); }
    QString DataField() const { return link_.FieldName(); }
    void SetDataField(const QString& name) { link_.SetFieldName(name); }
    TField* Field() const { return link_.Field(); }

    QString Text() const { return currentText(); }
    void SetText(const QString& text);
    TComboStyle Style() const { return isEditable() ? csDropDown : csDropDownList; }
    void SetStyle(TComboStyle style) { setEditable(style == csDropDown); }
    bool AutoDropDown() const { return autoDropDown_; }
    void SetAutoDropDown(bool value) { autoDropDown_ = value; }
    bool Sorted() const { return sorted_; }
    void SetSorted(bool value);
    // A list whose field holds a text none of its items has takes that text as an item, so that
    // the record's value shows instead of an empty box. Off by default.
    bool ListsStoredText() const { return listsStoredText_; }
    void SetListsStoredText(bool value) { listsStoredText_ = value; }
    int DropDownCount() const { return maxVisibleItems(); }
    void SetDropDownCount(int rows) { setMaxVisibleItems(rows); }

    // Items: texts with an attached object each (not owned).
    int ItemCount() const { return count(); }
    QString Item(int index) const { return itemText(index); }
    QObject* ItemObject(int index) const;
    int AddItem(const QString& text, QObject* object = nullptr);
    void ClearItems() { clear(); }
    QStringList ItemTexts() const;
    void SetItemTexts(const QStringList& texts);
    int IndexOfObject(const QObject* object) const;

    int ItemIndex() const { return currentIndex(); }
    virtual void SetItemIndex(int index) { setCurrentIndex(index); }

    // The list is about to open; the base shows it.
    virtual void DropDown();
    // The list closed; the base does nothing more.
    virtual void CloseUp(bool accept) { (void)accept; }
    // The text changed; the base marks the field edit and raises OnChange.
    virtual void Change();
    // A key was pressed; key 0 means it was consumed. The base handles any other key.
    virtual void KeyDown(int& key, Qt::KeyboardModifiers shift);

    std::function<void(QObject* sender)> OnChange;

    void showPopup() override;
    void hidePopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void ShowFieldValue();
    void WriteFieldValue();
    void FinishCloseUp();

    TFieldDataLink link_;
    QKeyEvent* currentKey_ = nullptr;
    bool autoDropDown_ = false;
    bool sorted_ = false;
    bool inDropDown_ = false;
    bool closing_ = false;
    bool picked_ = false;
    bool showingField_ = false;
    bool listsStoredText_ = false;
    int tag_ = 0;
};

using TComboStyle = TwwDBComboBox::TComboStyle;
using enum TwwDBComboBox::TComboStyle;
