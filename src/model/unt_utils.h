#pragma once
#include <QString>

// A new GUID as 38 characters: {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}, upper-case hex.
QString CreateGuidString();
