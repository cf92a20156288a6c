#pragma once
// One tab stop of the report canvas: a cell on the current line that text is printed into.
#include "platform/report/ReportTypes.h"

struct TTab {
    // Placed directly after the previous tab (or at the left margin, for the first one).
    static constexpr double AfterPrevious = -32768;

    double Position = 0;          // inches from the paper's left edge
    TPrintJustify Justify = pjLeft;
    double Width = 0;             // inches
    // Space kept free inside both sides of the cell, in hundredths of an inch, so that the
    // usual margin of 5 leaves text 0.05 inch clear of the box lines.
    int Margin = 0;
    int BoxLines = blNone;        // TBoxLines combined
    int Shade = 0;                // percent of grey filling the cell, 0 to 100

    double Right() const { return Position + Width; }
    double MarginInches() const { return Margin / 100.0; }
};
