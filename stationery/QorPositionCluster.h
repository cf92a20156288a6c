#pragma once
// Where a picture sits on one panel: an alignment combo for each axis, and the manual X and Y
// offsets in inches, each edit open only while its combo shows the manual item. The children
// are built the first time the cluster is placed; until then reads give 0.
#include "controls/Alignedpanel.h"
#include "foundation/Qorlayout.h"

class QorAlignmentCombo;
class TWPValueEdit;

class QorPositionCluster : public TAlignedPanel {
    Q_OBJECT
    Q_PROPERTY(int ComboWidth READ ComboWidth WRITE SetComboWidth)
    Q_PROPERTY(int HorizontalAlignment READ HorizontalAlignmentValue WRITE SetHorizontalAlignmentValue)
    Q_PROPERTY(int VerticalAlignment READ VerticalAlignmentValue WRITE SetVerticalAlignmentValue)
    Q_PROPERTY(float XInches READ XInches WRITE SetXInches)
    Q_PROPERTY(float YInches READ YInches WRITE SetYInches)
public:
    explicit QorPositionCluster(QObject* owner = nullptr);

    int ComboWidth() const;
    void SetComboWidth(int width);
    QorHorizontalAlignment HorizontalAlignment() const;
    void SetHorizontalAlignment(QorHorizontalAlignment alignment);
    QorVerticalAlignment VerticalAlignment() const;
    void SetVerticalAlignment(QorVerticalAlignment alignment);
    float XInches() const;
    void SetXInches(float inches);
    float YInches() const;
    void SetYInches(float inches);

    // Whether the placement method lets the user place the picture at all: closes or opens
    // the combos, and the edits as far as their combos allow.
    void SetPlacementEnabled(bool enabled);
    void HorizontalComboChange(QObject* sender);
    void VerticalComboChange(QObject* sender);
    void AlignComponents();

    QorAlignmentCombo* HorizontalCombo = nullptr;
    QorAlignmentCombo* VerticalCombo = nullptr;
    TWPValueEdit* XEdit = nullptr;
    TWPValueEdit* YEdit = nullptr;

private:
    void BuildChildren();
    int HorizontalAlignmentValue() const { return int(HorizontalAlignment()); }
    void SetHorizontalAlignmentValue(int value) { SetHorizontalAlignment(QorHorizontalAlignment(value)); }
    int VerticalAlignmentValue() const { return int(VerticalAlignment()); }
    void SetVerticalAlignmentValue(int value) { SetVerticalAlignment(QorVerticalAlignment(value)); }

    bool built_ = false;
    bool placementEnabled_ = true;
};
