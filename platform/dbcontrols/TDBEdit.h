#pragma once
// The plain edit bound to a field: the InfoPower edit serves for it, one edit class for both.
#include "platform/dbcontrols/TwwDBEdit.h"

using TDBEdit = TwwDBEdit;
