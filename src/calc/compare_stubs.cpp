// Placeholders until the comparison trees are in place.
#include "tables/document.h"

void TDocument::CompareStuffWithSystem(bool) {}
void TDocument::CompareComponentsWithSystem(bool) {}
