#pragma once
// The brand filter of a component table: a checked combo whose first two
// entries are the pseudo-brands "* Избранные *" (favourites) and
// "* Без бренда *" (no brand), then every brand of the table once. The marks
// are kept entry by entry in a TBrands array between refills.
//
// One comparison decides which entry a brand belongs to everywhere (the
// de-duplication of the list, the pruning of the array, the restoring of the
// marks and the visibility of a row): the key rule, SameKey.
#include <QString>
#include <QStringList>

#include "model/unt_types_consts.h"

class TGridModel;
class TCheckedComboModel;

inline const QString kBrandFavourites = QStringLiteral("* Избранные *");
inline const QString kBrandNone = QStringLiteral("* Без бренда *");
inline constexpr int kBrandFavouritesIndex = 0;
inline constexpr int kBrandNoneIndex = 1;
inline constexpr int kFirstBrandIndex = 2;

// Brands := the combo's entries and marks, in combo order.
void StoreBrandChecks(const TCheckedComboModel& combo, TBrands& brands);

// Removes, from the last entry to the first, every entry of `brands` that is
// neither pseudo-brand nor the brand (SBreeder) of some row of the grid.
void PruneBrands(const TGridModel& grid, TBrands& brands);

// The distinct non-empty brands of the grid's records, in the order of their
// first row.
QStringList DistinctBrands(const TGridModel& grid);

// Rebuilds the combo from the grid's brands and restores the marks from
// `brands` (after pruning it): an entry `brands` does not know is checked.
// Runs no handler; the caller decides whether to apply the filter.
void RefillBrandCombo(const TGridModel& grid, TCheckedComboModel& combo, TBrands& brands);

// Whether a row with this brand text and favourite image is shown.
bool IsBrandChecked(const TCheckedComboModel& combo, const QString& brand, int imageIndex);

// Shows or hides every row by IsBrandChecked (column 2 brand, column 8
// favourite image), then scrolls to row 0. A combo that was never filled
// hides nothing.
void ApplyBrandFilter(TGridModel& grid, const TCheckedComboModel& combo);
