#pragma once
// Nutrition systems: the element tree of the selected system. The list, the
// wide table, the combos and the commands are methods of TDocument
// (unt_systems.cpp); the dialog flow is the waters' (unt_waters.h).
#include "model/unt_types_consts.h"

class TGridModel;

// Appends a collapsed, bold group row for the element's group unless a row
// with exactly that text exists already.
void AddSystemElementGroupRow(TGridModel& tree, const TZVElement& element);
// Adds one entry of a system under the first row whose text equals the
// entry's group (Latin letters without case; an empty text never matches):
// the group's total grows by the amount and the entry becomes its last
// child. An entry without such a row is not shown.
void AddSystemElementRow(TGridModel& tree, const TZVElement& entry);
