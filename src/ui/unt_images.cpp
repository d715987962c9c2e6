/*
 * Renders the program's SVG resources into pixmaps, icons and a cursor. InitUiResources registers
 * the resource once, and RenderSvgPixmap calls it first, so any picture can be asked for without
 * setup. MakeIcon renders each icon at one and two times its size. MakeList builds each of the
 * three icon lists once, on the first call of its accessor. SmallImage and ToolImage return a null
 * icon for an index out of range.
 */
#include "unt_images.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

#include <array>

// Q_INIT_RESOURCE must be used outside any namespace.
static void InitNutrivexResource() { Q_INIT_RESOURCE(nutrivex); }

void InitUiResources() {
  // A function-local static is initialised once, and thread-safely, so the registration runs on
  // the first call only.
  static const bool done = [] {
    InitNutrivexResource();
    return true;
  }();
  (void)done;
}

QPixmap RenderSvgPixmap(const QString& resourcePath, int width, int height) {
  InitUiResources();
  // A zero or negative size gives a null pixmap before any resource is read.
  if (width <= 0 || height <= 0) return {};
  QSvgRenderer renderer(resourcePath);
  if (!renderer.isValid()) return {};
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  // The transparent fill keeps any area the SVG does not paint see-through.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  renderer.render(&painter, QRectF(0, 0, width, height));
  // Painting must end before the image is turned into a pixmap.
  painter.end();
  return QPixmap::fromImage(image);
}

namespace {

const QString kRoot = QStringLiteral(":/nutrivex/");

// An icon with the base size and its double, so that a high-density screen
// gets a sharp picture rather than a scaled one.
QIcon MakeIcon(const QString& name, int size) {
  QIcon icon;
  const QString path = kRoot + name;
  for (int scale : {1, 2}) {
    QPixmap pixmap = RenderSvgPixmap(path, size * scale, size * scale);
    // If either size fails, the whole icon is null rather than half built.
    if (pixmap.isNull()) return {};
    // For size 16 this gives a 16 x 16 pixmap at ratio 1 and a 32 x 32 one at ratio 2, both 16
    // logical pixels wide.
    pixmap.setDevicePixelRatio(scale);
    icon.addPixmap(pixmap);
  }
  return icon;
}

// The lists are built on first use and kept for the whole run; they are never
// destroyed, so no pixmap outlives the application object in a destructor.
template <size_t N>
const QList<QIcon>* MakeList(const std::array<const char*, N>& names, int size) {
  auto* list = new QList<QIcon>;
  list->reserve(static_cast<qsizetype>(N));
  // A resource that fails still takes its slot as a null icon, so the later indexes keep their
  // places.
  for (const char* name : names) list->append(MakeIcon(QString::fromLatin1(name), size));
  return list;
}

}  // namespace

const QList<QIcon>& SmallImages() {
  static const QList<QIcon>* const list = MakeList(
      std::array<const char*, siSmallImageCount>{
          "icons/16/search_go.svg", "icons/16/properties.svg",
          "icons/16/database_import.svg", "icons/16/information.svg",
          "icons/16/folder_document.svg", "icons/16/search.svg",
          "icons/16/star_empty.svg", "icons/16/star_filled.svg"},
      SmallImageSize);
  return *list;
}

const QList<QIcon>& TabImages() {
  static const QList<QIcon>* const list = MakeList(
      std::array<const char*, tiTabImageCount>{
          "icons/20/components.svg", "icons/20/elements.svg",
          "icons/20/solutions.svg", "icons/20/systems.svg",
          "icons/20/water.svg"},
      TabImageSize);
  return *list;
}

const QList<QIcon>& ToolImages() {
  static const QList<QIcon>* const list = MakeList(
      std::array<const char*, tlToolImageCount>{
          "icons/24/add.svg", "icons/24/edit.svg", "icons/24/delete.svg",
          "icons/24/calculate_best.svg", "icons/24/save_as_solution.svg",
          "icons/24/reset_use.svg", "icons/24/search_toggle.svg",
          "icons/24/settings.svg", "icons/24/import.svg",
          "icons/24/web_import.svg", "icons/24/open_folder.svg",
          "icons/24/screenshot.svg", "icons/24/about.svg",
          "icons/24/overdose.svg"},
      ToolImageSize);
  return *list;
}

QIcon SmallImage(int index) {
  const QList<QIcon>& list = SmallImages();
  // An index outside the list gives a null icon instead of reading past the end.
  return index >= 0 && index < list.size() ? list.at(index) : QIcon();
}

QIcon ToolImage(TToolImage index) {
  const QList<QIcon>& list = ToolImages();
  return index >= 0 && index < list.size() ? list.at(index) : QIcon();
}

QPixmap SplashPicture() {
  return RenderSvgPixmap(kRoot + QStringLiteral("splash.svg"), SplashWidth, SplashHeight);
}

QCursor DragCopyCursor() {
  const QPixmap pixmap = RenderSvgPixmap(kRoot + QStringLiteral("cursor_drag_copy.svg"), 32, 32);
  // When the SVG cannot be rendered, Qt's own drag-copy cursor is used instead.
  if (pixmap.isNull()) return QCursor(Qt::DragCopyCursor);
  // The hot spot is at pixel (1, 1) of the 32 x 32 picture.
  return QCursor(pixmap, 1, 1);
}
