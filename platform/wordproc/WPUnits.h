#pragma once
// Lengths of the word-processing layer. Page geometry, spacing, indents, tab stops and text
// objects are twips (1/1440 inch) at the interface; inside, the QTextDocument measures in its
// own length unit, the one the RTF reader and writer use, so that both agree on every length.
#include "platform/richtext/RichText.h"
#include <cmath>

// Twips from inches, rounded to the nearest twip.
inline int WPInchToTwips(double inches) { return int(std::lround(inches * 1440.0)); }
inline float WPTwipsToInch(int twips) { return float(twips / 1440.0); }

namespace qor {

inline double TwipsToDocumentLength(double twips) { return twips / kTwipsPerPixel; }
inline int DocumentLengthToTwips(double length) { return int(std::lround(length * kTwipsPerPixel)); }
// The document's length units per inch: the engine's pixels.
inline double DocumentPixelsPerInch() { return 1440.0 / kTwipsPerPixel; }

}  // namespace qor
