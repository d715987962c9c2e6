#pragma once
// The built-in window style "Turquoise Gray": a style sheet of our own over the
// Fusion style, and the application font (Tahoma 8 pt, DejaVu Sans where
// Tahoma is not installed).

#include <QFont>
#include <QString>

class QApplication;

// The style sheet text from the resources; empty if the resource is missing.
QString TurquoiseGrayStyleSheet();

// The program's font: Tahoma 8 pt, or DejaVu Sans 8 pt when Tahoma is missing.
QFont NutrivexAppFont();

// Applies the style to every window of the application: base style, font and
// style sheet. Returns false when the style sheet could not be read (the
// application then keeps its default look with the program's font).
bool ApplyTurquoiseGrayStyle(QApplication& app);
