/*
 * Gives fixed answers whatever the arguments: reading yields "Not Found", setting and deleting do
 * nothing, and the bool functions return false.
 */
#include "data/Bdeparams.h"

QString GetBdeParameter(const QString&, const QString&) { return "Not Found"; }
void SetBdeParameter(const QString&, const QString&, const QString&) {}
void DeleteBdeParameter(const QString&, const QString&) {}
bool MakeBdeParameterAtLeast(const QString&, const QString&, int) { return false; }
bool ForceBdeParameter(const QString&, const QString&, const QString&) { return false; }
bool BDEError(EDatabaseError&, uint16_t) { return false; }
bool KeyViolation(EDatabaseError&) { return false; }
