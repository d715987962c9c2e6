#pragma once
// The program's own pictures: the image lists of the tables, tabs and tool
// bars, the splash picture and the drag-copy cursor. All of them are SVG
// resources rendered once, on first use (a QGuiApplication must exist by then).

#include <QCursor>
#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QString>

// Indexes of the 16-pixel list `pngmglst1`.
enum TSmallImage : int {
  siSearchGo = 0,     // magnifier with an arrow: the search panel's find button
  siProperties = 1,   // property sheet: "Настройки"
  siDatabaseImport = 2,
  siInformation = 3,
  siFolderDocument = 4,
  siSearch = 5,       // magnifier: left button of the search edit
  siStarEmpty = 6,    // favourite mark off
  siStarFilled = 7,   // favourite mark on
  siSmallImageCount = 8
};

// Indexes of the 20-pixel list of the tabs.
enum TTabImage : int {
  tiComponents = 0,
  tiElements = 1,
  tiSolutions = 2,
  tiSystems = 3,
  tiWater = 4,
  tiTabImageCount = 5
};

// Indexes of the 24-pixel list of the tool bars and context menus.
enum TToolImage : int {
  tlAdd = 0,
  tlEdit,
  tlDelete,
  tlCalculateBest,      // best solutions from the used components
  tlSaveAsSolution,     // save the used components as a solution
  tlResetUse,           // clear the use mark of every component
  tlSearchToggle,       // show or hide the search panel
  tlSettings,
  tlImport,
  tlWebImport,
  tlOpenFolder,
  tlScreenshot,
  tlAbout,
  tlOverdose,
  tlToolImageCount
};

inline constexpr int SmallImageSize = 16;
inline constexpr int TabImageSize = 20;
inline constexpr int ToolImageSize = 24;
inline constexpr int SplashWidth = 440;
inline constexpr int SplashHeight = 160;

// The 16-pixel list `pngmglst1`, by TSmallImage.
const QList<QIcon>& SmallImages();
// The 20-pixel list of the tabs, by TTabImage.
const QList<QIcon>& TabImages();
// The 24-pixel list of the tool bars, by TToolImage.
const QList<QIcon>& ToolImages();
// One entry of a list, or a null icon for an index out of range.
QIcon SmallImage(int index);
QIcon ToolImage(TToolImage index);

// The splash picture, 440 x 160 with an alpha channel (transparent corners).
QPixmap SplashPicture();
// The cursor "CAT_DRAG_COPY", 32 x 32, hot spot at the arrow's tip.
QCursor DragCopyCursor();

// Renders one SVG resource at the given size (device pixels); a null pixmap
// when the resource is missing or not valid SVG.
QPixmap RenderSvgPixmap(const QString& resourcePath, int width, int height);

// Makes sure the resources of the ui library are registered (they live in a
// static library, so nothing would pull them in otherwise).
void InitUiResources();
