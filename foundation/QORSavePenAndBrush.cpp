/*
 * Gives a canvas its saved pen and brush back, skipping the call when a null canvas left restore_
 * empty.
 */
#include "foundation/QORSavePenAndBrush.h"

QORSavePenAndBrush::~QORSavePenAndBrush() { RestorePenAndBrush(); }

void QORSavePenAndBrush::RestorePenAndBrush() {
    if (restore_) restore_(Pen, Brush);
}
