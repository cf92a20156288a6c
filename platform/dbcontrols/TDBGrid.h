#pragma once
// The plain data grid of forms is the data grid itself: one grid class serves both names, so
// that the two never drift apart.
#include "platform/dbcontrols/TwwDBGrid.h"

using TDBGrid = TwwDBGrid;
