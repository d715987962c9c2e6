#pragma once
// The element table: look-up of an element by its symbol.
#include <QString>

#include "model/unt_types_consts.h"

class TGridModel;

// The element of the first row whose symbol cell (column 2) equals `symbol`
// exactly. When there is none, a row is appended with a new element: that
// symbol, empty name, factor 0 and the group derived from the symbol.
// `added` tells which happened.
TZVElementPtr LookupOrAddElement(TGridModel& elements, const QString& symbol, bool* added = nullptr);
