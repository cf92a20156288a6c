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
};
using PrintWhatStuff = DocEnums::PrintWhatStuff;
using QorDocJustification = DocEnums::QorDocJustification;
using enum DocEnums::PrintWhatStuff;
using enum DocEnums::QorDocJustification;
