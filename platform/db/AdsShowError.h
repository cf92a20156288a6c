#pragma once
// The client library's display of an engine error: the error's code and text under a title,
// through the UI services' engine-error display.
#include <QString>

class EDBEngineError;

void AdsShowError(const EDBEngineError& error, const QString& title);
