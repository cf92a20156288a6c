#pragma once
// The legacy engine's configuration functions. There is no such engine here: they keep their
// place in the exported interface and answer fixed values without touching anything.
#include <QString>
#include <cstdint>

class EDatabaseError;

QString GetBdeParameter(const QString& path, const QString& name);
void SetBdeParameter(const QString& path, const QString& name, const QString& value);
void DeleteBdeParameter(const QString& path, const QString& name);
bool MakeBdeParameterAtLeast(const QString& path, const QString& name, int value);
bool ForceBdeParameter(const QString& path, const QString& name, const QString& value);
bool BDEError(EDatabaseError& error, uint16_t code);
bool KeyViolation(EDatabaseError& error);
