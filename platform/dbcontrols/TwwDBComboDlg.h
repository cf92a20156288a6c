#pragma once
// The data-aware edit with a "..." button that opens a dialog of the form's choosing: the
// button (or Alt+Down, F4) calls the virtual DropDown, which raises OnCustomDlg. Bound to one
// field of a data source like the other data-aware edits.
#include "platform/dbcontrols/TFieldDataLink.h"
#include <QColor>
#include <QLineEdit>
#include <functional>

class QToolButton;
class TDataSource;

Q_MOC_INCLUDE("platform/db/TDataSource.h")
class TwwDBComboDlg : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(TDataSource* DataSource READ DataSource WRITE SetDataSource STORED false)
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
    Q_PROPERTY(bool ShowButton READ ShowButton WRITE SetShowButton)
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
public:
    using TNotifyEvent = std::function<void(QObject* sender)>;

    // A widget owner is also the visual parent; any other owner is recorded as the owner.
    explicit TwwDBComboDlg(QObject* owner = nullptr);

    QString Name() const { return objectName(); }
    void SetName(const QString& name) { setObjectName(name); }
    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }

    TDataSource* DataSource() const { return link_.DataSource(); }
    void SetDataSource(TDataSource* source) { link_.SetDataSource(source); }
    QString DataField() const { return link_.FieldName(); }
    void SetDataField(const QString& name) { link_.SetFieldName(name); }
    TField* Field() const { return link_.Field(); }

    QString Text() const { return text(); }
    void SetText(const QString& value) { setText(value); }
    bool ShowButton() const;
    void SetShowButton(bool show);
    // The control's background colour.
    QColor Color() const;
    void SetColor(const QColor& color);

    // The button was pressed; the base raises OnCustomDlg.
    virtual void DropDown();
    // A key was pressed; key 0 means it was consumed. The base handles any other key.
    virtual void KeyDown(int& key, Qt::KeyboardModifiers shift);

    QToolButton* Button() const { return button_; }

    TNotifyEvent OnCustomDlg;
    TNotifyEvent OnChange;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceButton();
    void ShowFieldValue();

    TFieldDataLink link_;
    QToolButton* button_ = nullptr;
    QKeyEvent* currentKey_ = nullptr;
    bool showingField_ = false;
    int tag_ = 0;
};
