/*
 * Shows an engine error as an optional title line, its code and its message; an error that is no
 * EADSDatabaseError shows no code.
 */
#include "platform/db/AdsShowError.h"
#include "platform/db/EADSDatabaseError.h"
#include "platform/ui/UiServices.h"

void AdsShowError(const EDBEngineError& error, const QString& title) {
    QString text = title.isEmpty() ? QString() : title + "\n";
    if (const auto* engine = dynamic_cast<const EADSDatabaseError*>(&error))
        text += "Error " + QString::number(engine->ACEErrorCode) + ": ";
    text += error.Message;
    qor::ui().ShowEngineError(text);
}
