/*
 * Makes a fresh random GUID string with braces, in upper-case hex.
 */
#include "model/unt_utils.h"

#include <QUuid>

QString CreateGuidString() { return QUuid::createUuid().toString(QUuid::WithBraces).toUpper(); }
