#pragma once
// Enumerations shared by the report canvas, the report system and the print engine above them.

// How a text sits in its space: centred, from the left, against the right, or spread over it.
enum TPrintJustify { pjCenter = 0, pjLeft = 1, pjRight = 2, pjBlock = 3 };

// Where a text sits in its height: against the top, in the middle, or on the bottom.
enum TPrintJustifyVert { pjTop = 0, pjMiddle = 1, pjBottom = 2 };

// Lines drawn around a tab cell, combined with |.
enum TBoxLines { blNone = 0, blLeft = 1, blRight = 2, blTop = 4, blBottom = 8, blAll = 15 };

enum TDuplex { dupSimplex, dupVertical, dupHorizontal };

enum TOrientation { poPortrait = 0, poLandscape = 1 };

// Where a report run goes unless a renderer takes it.
enum TReportDest { rdPreview, rdPrinter, rdFile };

// What a report system may offer the user before it runs. Our report system has no setup
// dialog of its own, so the option is only kept for the code that clears and restores it.
enum TSystemSetup { ssAllowSetup };

// Which line of the text the cursor's Y stands for.
enum TLineAnchor { laBaseline, laLineTop, laLineMiddle, laLineBottom };

#include <QMarginsF>

namespace qor {

// A printer turns a portrait page a quarter counter-clockwise for landscape: the portrait's
// left edge comes to the bottom. Unprintable edges (waste) turn with it.
inline QMarginsF TurnedWaste(const QMarginsF& portrait, TOrientation orientation)
{
    if (orientation == poPortrait)
        return portrait;
    return QMarginsF(portrait.top(), portrait.right(), portrait.bottom(), portrait.left());
}

// The edges of the portrait page whose turn gave these.
inline QMarginsF PortraitWaste(const QMarginsF& waste, TOrientation orientation)
{
    if (orientation == poPortrait)
        return waste;
    return QMarginsF(waste.bottom(), waste.left(), waste.top(), waste.right());
}

}  // namespace qor
