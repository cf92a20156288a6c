/*
 * Presents four margins as float properties in inches that are backed directly by the edit
 * controls. No margin is cached in the class, so a getter converts what its edit holds at that
 * moment and a setter changes the edit itself.
 */
#pragma once
// The four margins of a card panel shown in place, in inches.
#include "controls/Qorgroupbox.h"
#include "foundation/RectFloat.h"

class QLabel;
class TWPValueEdit;

class QorMarginsGroup : public QORGroupBox {
    Q_OBJECT
    Q_PROPERTY(float MarginLeft READ MarginLeft WRITE SetMarginLeft)
    Q_PROPERTY(float MarginTop READ MarginTop WRITE SetMarginTop)
    Q_PROPERTY(float MarginRight READ MarginRight WRITE SetMarginRight)
    Q_PROPERTY(float MarginBottom READ MarginBottom WRITE SetMarginBottom)
public:
    explicit QorMarginsGroup(QObject* owner = nullptr);

    float MarginLeft() const { return EditInches(LeftEdit); }
    void SetMarginLeft(float inches) { SetEditInches(LeftEdit, inches); }
    float MarginTop() const { return EditInches(TopEdit); }
    void SetMarginTop(float inches) { SetEditInches(TopEdit, inches); }
    float MarginRight() const { return EditInches(RightEdit); }
    void SetMarginRight(float inches) { SetEditInches(RightEdit, inches); }
    float MarginBottom() const { return EditInches(BottomEdit); }
    void SetMarginBottom(float inches) { SetEditInches(BottomEdit, inches); }

    // A copy of the four current margins in inches; later edits do not change it.
    RectFloat MakeRectFloat() const;
    void AlignComponents();

    // Set once in the constructor and owned by the box as Qt children, so callers must not delete
    // them.
    QLabel* LeftLabel = nullptr;
    QLabel* TopLabel = nullptr;
    QLabel* RightLabel = nullptr;
    QLabel* BottomLabel = nullptr;
    TWPValueEdit* LeftEdit = nullptr;
    TWPValueEdit* TopEdit = nullptr;
    TWPValueEdit* RightEdit = nullptr;
    TWPValueEdit* BottomEdit = nullptr;

private:
    // Both helpers accept null, which lets the margin accessors run without checking their edit.
    static float EditInches(const TWPValueEdit* edit);
    static void SetEditInches(TWPValueEdit* edit, float inches);
    QLabel* AddLabel(const char* name, const QString& caption);
    TWPValueEdit* AddEdit(const char* name);
};
