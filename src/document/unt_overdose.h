#pragma once
// Allowed overdoses: the inspector nxtnspctrOverdoseElements is the live
// store that the match score and the search read; ElementsOverdose is its
// stored copy. The rebuild and the copy are TDocument::FillOverdoseInspector
// and TDocument::StoreOverdoseLimits (unt_overdose.cpp).
#include <QString>

#include "model/unt_types_consts.h"

class TGridModel;
class TInspectorModel;

inline const QString kOverdoseHeading = QStringLiteral("Превышение дозы E на n-%");
inline const QString kOverdoseSuffix = QStringLiteral("%");
inline constexpr double kOverdoseMax = 100;

// A stored limit as a whole number of percent: 0 when the text is not one.
int OverdoseLimitFromText(const QString& text);

// Fills `items` as TDocument::FillOverdoseInspector does: the heading, then
// one spin item per group (its first group head in the element table), with
// the limit `limits` stores for the head's symbol (0 without one).
void FillOverdoseItems(const TGridModel& elements, const AZVElement& limits, TInspectorModel& items);
