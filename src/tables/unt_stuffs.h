#pragma once
// The solutions table: what shows the selected solution.
#include <QString>

class TDocument;

// The components of the solution in row `stuffRow` of nxtgrdStuffs into
// nxtgrdViewComponents (brand, name, element count, dose as stored, dose
// times the litres), and nxtgrdViewElements emptied. A row without a
// solution leaves both lists empty.
void ShowSelectedStuffComponents(TDocument& d, int stuffRow);

// Caption of the per-litres dose column: "г. мл./" + litres + " литр.".
QString CalcLitersCaption(double litres);
