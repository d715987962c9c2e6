#pragma once
// Nutrition systems: the element tree of the selected system. The list, the
// wide table, the combos and the commands are methods of TDocument
// (unt_systems.cpp); the dialog flow is the waters' (unt_waters.h).
#include <vector>

#include "model/unt_types_consts.h"
#include "grid/combo_model.h"

class TGridModel;

// Numbers the UIDs of the system list and builds the wide table from it:
// one row per system, a column per group head of the element table
// (TDocument::RebuildSystemGrid on any pair of system tables).
void BuildSystemGrid(const TGridModel& elements, TGridModel& systems, TGridModel& systems2);
// The items of the system combos: one per system row.
std::vector<TComboItem> SystemComboItems(const TGridModel& systems);

// Appends a collapsed, bold group row for the element's group unless a row
// with exactly that text exists already.
void AddSystemElementGroupRow(TGridModel& tree, const TZVElement& element);
// Adds one entry of a system under the first row whose text equals the
// entry's group (Latin letters without case; an empty text never matches):
// the group's total grows by the amount and the entry becomes its last
// child. An entry without such a row is not shown.
void AddSystemElementRow(TGridModel& tree, const TZVElement& entry);
