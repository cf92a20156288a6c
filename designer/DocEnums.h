#pragma once
// The enumerations that the document, its pages and its elements share.
#include <QObject>
#include <cstdint>

class DocEnums {
    Q_GADGET
public:
    // What a print run puts on paper: the fixed form content, the filled-in data, or both.
    enum PrintWhatStuff : uint8_t { BackgroundStuff, DataStuff, AllStuff };
    Q_ENUM(PrintWhatStuff)
    // How a text sits in its element's box.
    enum QorDocJustification : uint8_t { JustifiedLeft, JustifiedCenter, JustifiedRight, JustifiedFull };
    Q_ENUM(QorDocJustification)
    // Which quarter of a circle an arc or a disc element shows, or all of it.
    enum QuadrantEnum : uint8_t { UpperLeft, UpperRight, LowerLeft, LowerRight, FullCircle };
    Q_ENUM(QuadrantEnum)
    // The corner a diagonal line starts from.
    enum DiagonalDirection : uint8_t { FromUpperLeft, FromUpperRight };
    Q_ENUM(DiagonalDirection)
    // How a text element's page is turned; stored only.
    enum OrientationType : uint8_t { orPortrait, orLandscape, orReversePortrait, orReverseLandscape, orCustom };
    Q_ENUM(OrientationType)
    // What a check box element draws around its mark.
    enum QorXBoxType : uint8_t { QorXBoxNone, QorXBoxFull, QorXBoxUnderline };
    Q_ENUM(QorXBoxType)
};
using PrintWhatStuff = DocEnums::PrintWhatStuff;
using QorDocJustification = DocEnums::QorDocJustification;
using enum DocEnums::PrintWhatStuff;
using enum DocEnums::QorDocJustification;
using QuadrantEnum = DocEnums::QuadrantEnum;
using DiagonalDirection = DocEnums::DiagonalDirection;
using OrientationType = DocEnums::OrientationType;
using enum DocEnums::QuadrantEnum;
using enum DocEnums::DiagonalDirection;
using enum DocEnums::OrientationType;
using QorXBoxType = DocEnums::QorXBoxType;
using enum DocEnums::QorXBoxType;
