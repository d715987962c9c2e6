// The program's pictures and the "Turquoise Gray" style.

#include <gtest/gtest.h>

#include "ui/unt_images.h"
#include "ui/unt_style.h"

#include <QApplication>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleFactory>

namespace {

// Share of pixels that are not fully transparent.
double CoveredShare(const QImage& image) {
  // A null image has no pixels, so it returns 0 without dividing by zero.
  int covered = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) > 0) ++covered;
  return image.isNull() ? 0.0 : double(covered) / (image.width() * image.height());
}

TEST(Images, EveryListHasItsCountOfRenderedIcons) {
  struct TCase {
    const char* name;
    const QList<QIcon>& list;
    int count;
    int size;
  };
  // Each case gives the list, the number of icons it must hold, and the pixel size each icon is
  // rendered at.
  const TCase cases[] = {{"16-pixel list", SmallImages(), 8, 16},
                         {"tab list", TabImages(), 5, 20},
                         {"tool list", ToolImages(), int(tlToolImageCount), 24}};
  // The tool list must hold 14 icons, matching the enumeration's count.
  EXPECT_EQ(int(tlToolImageCount), 14);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.list.size(), c.count);
    for (int i = 0; i < c.list.size(); ++i) {
      SCOPED_TRACE(i);
      ASSERT_FALSE(c.list[i].isNull());
      const QImage image = c.list[i].pixmap(c.size, c.size).toImage();
      EXPECT_EQ(image.size(), QSize(c.size, c.size));
      const double share = CoveredShare(image);
      EXPECT_GT(share, 0.1);  // something was drawn
    }
  }
  // Indices outside 0 to 7 give a null icon rather than one from the list.
  EXPECT_TRUE(SmallImage(-1).isNull());
  EXPECT_TRUE(SmallImage(8).isNull());
  EXPECT_FALSE(ToolImage(tlOverdose).isNull());
}

TEST(Images, FavouriteStarsAreEmptyThenFilledGold) {
  const QImage empty = SmallImages()[siStarEmpty].pixmap(16, 16).toImage();
  const QImage filled = SmallImages()[siStarFilled].pixmap(16, 16).toImage();
  // Pixel (8, 9) lies inside the star: clear in the empty star, opaque with strong red and green
  // and little blue in the filled one.
  const QColor middleEmpty = QColor::fromRgba(empty.pixel(8, 9));
  const QColor middleFilled = QColor::fromRgba(filled.pixel(8, 9));
  EXPECT_EQ(middleEmpty.alpha(), 0);
  EXPECT_EQ(middleFilled.alpha(), 255);
  EXPECT_GT(middleFilled.red(), 200);
  EXPECT_GT(middleFilled.green(), 150);
  EXPECT_LT(middleFilled.blue(), 100);
}

TEST(Images, SplashHasTransparentCornersAndTheCursorItsSize) {
  const QPixmap splash = SplashPicture();
  ASSERT_FALSE(splash.isNull());
  EXPECT_EQ(splash.size(), QSize(440, 160));
  EXPECT_TRUE(splash.hasAlphaChannel());
  const QImage image = splash.toImage();
  // All four corners of the 440 by 160 splash are fully transparent, while its centre (220, 80) is
  // opaque.
  for (QPoint corner : {QPoint(0, 0), QPoint(439, 0), QPoint(0, 159), QPoint(439, 159)})
    EXPECT_EQ(qAlpha(image.pixel(corner)), 0) << corner.x() << "," << corner.y();
  EXPECT_EQ(qAlpha(image.pixel(220, 80)), 255);

  // The copy cursor is a 32 by 32 bitmap cursor with its hot spot at (1, 1).
  const QCursor cursor = DragCopyCursor();
  EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
  EXPECT_EQ(cursor.pixmap().size(), QSize(32, 32));
  EXPECT_EQ(cursor.hotSpot(), QPoint(1, 1));
}

TEST(Style, SheetAccentsButLeavesTheGridSelectionAndFontsAlone) {
  QString sheet = TurquoiseGrayStyleSheet();
  ASSERT_FALSE(sheet.isEmpty());
  // Comments are stripped first, so selector names that appear only in comments do not count. The
  // lazy match with DotMatchesEverythingOption removes each comment, even one spanning lines, up
  // to its own end.
  sheet.remove(QRegularExpression(QStringLiteral(R"(/\*.*?\*/)"),
                                  QRegularExpression::DotMatchesEverythingOption));
  for (const char* accent : {"QTabBar::tab:selected", "QMenu::item:selected", "QToolButton:hover",
                             "QProgressBar::chunk", "QHeaderView::section"})
    EXPECT_TRUE(sheet.contains(QLatin1String(accent))) << accent;

  // The grids paint their selected rows themselves: no rule for item views or
  // their items; only menus have selected items here.
  for (const char* view : {"QAbstractItemView", "QTreeView", "QTableView", "QListView"})
    EXPECT_FALSE(sheet.contains(QLatin1String(view))) << view;
  // Group 1 holds the word before "::item:selected", and each one found must be QMenu or QMenuBar.
  QRegularExpressionMatchIterator items =
      QRegularExpression(QStringLiteral(R"((\w*)::item:selected)")).globalMatch(sheet);
  while (items.hasNext()) {
    const QString owner = items.next().captured(1);
    EXPECT_TRUE(owner == QStringLiteral("QMenu") || owner == QStringLiteral("QMenuBar")) << owner.toStdString();
  }
  // Sizes come from the application font.
  EXPECT_FALSE(sheet.contains(QRegularExpression(QStringLiteral(R"(\bfont(-\w+)?\s*:)"))));
}

TEST(Style, ApplyingSetsTheSheetAndAnEightPointFont) {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  ASSERT_NE(app, nullptr);
  // Other tests share the application: put everything back afterwards.
  const QString oldSheet = app->styleSheet();
  const QFont oldFont = QApplication::font();
  // The style is saved by name and rebuilt through QStyleFactory afterwards. If that name cannot
  // be created, the style stays as applied.
  const QString oldStyle = QApplication::style()->name();

  EXPECT_TRUE(ApplyTurquoiseGrayStyle(*app));
  EXPECT_EQ(app->styleSheet(), TurquoiseGrayStyleSheet());
  const QFont font = QApplication::font();
  EXPECT_EQ(font.pointSize(), 8);
  // Either of the two families is accepted, since the font found depends on the platform's fonts.
  EXPECT_TRUE(font.family() == QStringLiteral("Tahoma") || font.family() == QStringLiteral("DejaVu Sans"))
      << font.family().toStdString();

  app->setStyleSheet(oldSheet);
  QApplication::setFont(oldFont);
  if (QStyle* style = QStyleFactory::create(oldStyle)) QApplication::setStyle(style);
}

}  // namespace
