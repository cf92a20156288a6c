#pragma once
// The alignment choice of one axis of a picture: manual, or justified to one side or the
// middle. The item index is the alignment's value.
#include "controls/Qordbcombobox.h"
#include "foundation/Qorlayout.h"

enum QorAlignmentComboType : int { QorHorizontalAlignmentCombo = 0, QorVerticalAlignmentCombo = 1 };

class QorAlignmentCombo : public QORDBComboBox {
    Q_OBJECT
    Q_PROPERTY(int AlignmentType READ AlignmentTypeValue WRITE SetAlignmentTypeValue)
    Q_PROPERTY(int HorizontalAlignment READ HorizontalAlignmentValue WRITE SetHorizontalAlignmentValue)
    Q_PROPERTY(int VerticalAlignment READ VerticalAlignmentValue WRITE SetVerticalAlignmentValue)
public:
    explicit QorAlignmentCombo(QObject* owner = nullptr);

    QorAlignmentComboType AlignmentType() const { return alignmentType_; }
    // The list becomes the four items of the type, the manual item selected.
    void SetAlignmentType(QorAlignmentComboType type);
    // No selection counts as the manual item.
    QorHorizontalAlignment HorizontalAlignment() const { return QorHorizontalAlignment(SelectedAlignment()); }
    void SetHorizontalAlignment(QorHorizontalAlignment alignment) { SetItemIndex(int(alignment)); }
    QorVerticalAlignment VerticalAlignment() const { return QorVerticalAlignment(SelectedAlignment()); }
    void SetVerticalAlignment(QorVerticalAlignment alignment) { SetItemIndex(int(alignment)); }

private:
    int SelectedAlignment() const { return ItemIndex() < 0 ? 0 : ItemIndex(); }
    void FillItems();
    int AlignmentTypeValue() const { return int(alignmentType_); }
    void SetAlignmentTypeValue(int value) { SetAlignmentType(QorAlignmentComboType(value)); }
    int HorizontalAlignmentValue() const { return int(HorizontalAlignment()); }
    void SetHorizontalAlignmentValue(int value) { SetItemIndex(value); }
    int VerticalAlignmentValue() const { return int(VerticalAlignment()); }
    void SetVerticalAlignmentValue(int value) { SetItemIndex(value); }

    QorAlignmentComboType alignmentType_ = QorHorizontalAlignmentCombo;
    bool filled_ = false;
};
