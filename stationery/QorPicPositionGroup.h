#pragma once
// A picture group that also says how the picture is placed on its panel: the placement
// method, and for placing by height and position the alignments and offsets. It computes the
// picture's place in an area and writes the older comma settings string. The method combo and
// the position cluster are built the first time the group is placed; until then the method
// reads 0 and the offsets 0.5.
#include "foundation/RectFloat.h"
#include "stationery/QorPicGroup.h"

class QORDBComboBox;
class QorPositionCluster;

enum QorPicMethod : int { QorPicXYHeight = 0, QorPicMaximize = 1, QorPicStretchFill = 2, QorPicTile = 3 };

class QorPicPositionGroup : public QorPicGroup {
    Q_OBJECT
    Q_PROPERTY(int PicHorizontal READ PicHorizontalValue WRITE SetPicHorizontalValue)
    Q_PROPERTY(int PicVertical READ PicVerticalValue WRITE SetPicVerticalValue)
    Q_PROPERTY(int PicMethod READ PicMethodValue WRITE SetPicMethodValue)
    Q_PROPERTY(bool ShowPicMethod READ ShowPicMethod WRITE SetShowPicMethod)
    Q_PROPERTY(float XInches READ XInches WRITE SetXInches)
    Q_PROPERTY(float YInches READ YInches WRITE SetYInches)
public:
    explicit QorPicPositionGroup(QObject* owner = nullptr);

    QorPicMethod PicMethod() const;
    void SetPicMethod(QorPicMethod method);
    bool ShowPicMethod() const { return showPicMethod_; }
    void SetShowPicMethod(bool show);
    QorHorizontalAlignment PicHorizontal() const;
    void SetPicHorizontal(QorHorizontalAlignment alignment);
    QorVerticalAlignment PicVertical() const;
    void SetPicVertical(QorVerticalAlignment alignment);
    float XInches() const;
    void SetXInches(float inches);
    float YInches() const;
    void SetYInches(float inches);

    // The picture's left (top) edge in the area, inches; manual placement is the area's left
    // (top) plus the offset.
    float ComputeLeftInches(const RectFloat& area) const;
    float ComputeTopInches(const RectFloat& area) const;
    // "name, folder, method, horizontal, vertical, height, x, y, " with lengths as "0.000".
    QString MakeSettingsString() const;
    void CopyFrom(const QorPicPositionGroup& other);
    // Opens the height edit and the placement controls the chosen method uses.
    void MethodComboChange(QObject* sender);
    void AlignComponents() override;

    QORDBComboBox* MethodCombo = nullptr;
    QorPositionCluster* Cluster = nullptr;

private:
    void BuildChildren();
    void BuildMethodCombo();
    int PicHorizontalValue() const { return int(PicHorizontal()); }
    void SetPicHorizontalValue(int value) { SetPicHorizontal(QorHorizontalAlignment(value)); }
    int PicVerticalValue() const { return int(PicVertical()); }
    void SetPicVerticalValue(int value) { SetPicVertical(QorVerticalAlignment(value)); }
    int PicMethodValue() const { return int(PicMethod()); }
    void SetPicMethodValue(int value) { SetPicMethod(QorPicMethod(value)); }

    bool built_ = false;
    bool showPicMethod_ = false;
};
