// The splash window: its timers, its wait, its fade-out and its shape.

#include <gtest/gtest.h>

#include "ui/unt_logo.h"

#include <QTimer>

namespace {

TEST(FormLogo, TimersRunFromCreationWithTheirIntervals) {
  TFormLogo logo;
  struct TCase {
    const char* name;
    const QTimer& timer;
    int interval;
  };
  const TCase cases[] = {{"Timer1", logo.Timer1, 500}, {"Timer2", logo.Timer2, 100}, {"Timer3", logo.Timer3, 2000}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(c.timer.isActive());
    EXPECT_EQ(c.timer.interval(), c.interval);
  }
}

TEST(FormLogo, IsAFramelessStayOnTopWindowSizedToItsPicture) {
  TFormLogo logo;
  const Qt::WindowFlags flags = logo.windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(logo.testAttribute(Qt::WA_TranslucentBackground));
  EXPECT_TRUE(logo.testAttribute(Qt::WA_ShowWithoutActivating));
  EXPECT_EQ(logo.size(), QSize(440, 160));
  ASSERT_FALSE(logo.Picture().isNull());

  // The shape follows the picture: the rounded corners are outside it, the
  // middle inside.
  const QRegion shape = logo.mask();
  ASSERT_FALSE(shape.isEmpty());
  EXPECT_FALSE(shape.contains(QPoint(0, 0)));
  EXPECT_FALSE(shape.contains(QPoint(439, 159)));
  EXPECT_TRUE(shape.contains(QPoint(220, 80)));
}

TEST(FormLogo, Timer1SwitchesItselfOffAndEndsTheWait) {
  TFormLogo logo;
  int over = 0;
  QObject::connect(&logo, &TFormLogo::splashWaitOver, [&over] { ++over; });
  WaitForTimer1(logo);
  EXPECT_FALSE(logo.Timer1.isActive());
  EXPECT_EQ(over, 1);
  // The other two keep running: the splash stays on top while the database
  // loads (Timer3 would have stopped them both).
  EXPECT_TRUE(logo.Timer2.isActive());
  EXPECT_TRUE(logo.Timer3.isActive());

  // A second wait returns at once: it does not even run the event loop.
  bool eventsRan = false;
  QTimer::singleShot(0, &logo, [&eventsRan] { eventsRan = true; });
  WaitForTimer1(logo);
  EXPECT_FALSE(eventsRan);
  EXPECT_EQ(over, 1);
}

TEST(FormLogo, WaitEndsAlsoWhenTimer1IsStoppedFromOutside) {
  auto* logo = new TFormLogo;
  QTimer::singleShot(50, logo, [logo] { logo->Timer1.stop(); });
  // Should the wait miss the stop, destroying the window after a time far
  // beyond the expected 100 ms ends it.
  bool rescued = false;
  QTimer rescue;
  rescue.setSingleShot(true);
  QObject::connect(&rescue, &QTimer::timeout, [&rescued, logo] {
    rescued = true;
    delete logo;
  });
  rescue.start(20000);
  WaitForTimer1(*logo);
  EXPECT_FALSE(rescued) << "the wait ended only when the window went";
  if (!rescued) delete logo;
}

TEST(FormLogo, Timer3StopsTheTimersAndFadesTheWindowOutWithoutDestroyingIt) {
  TFormLogo logo;
  logo.show();
  ASSERT_TRUE(logo.isVisible());

  logo.Timer3Timer();
  EXPECT_FALSE(logo.Timer2.isActive());
  EXPECT_FALSE(logo.Timer3.isActive());
  EXPECT_TRUE(logo.Timer1.isActive());  // not Timer3's business
  QPropertyAnimation& fade = logo.FadeAnimation();
  EXPECT_EQ(fade.state(), QAbstractAnimation::Running);
  EXPECT_EQ(fade.duration(), 500);
  EXPECT_EQ(fade.propertyName(), QByteArray("windowOpacity"));
  EXPECT_TRUE(logo.isVisible());

  fade.setCurrentTime(fade.duration());  // jump to the end instead of waiting
  EXPECT_FALSE(logo.isVisible());
  EXPECT_DOUBLE_EQ(logo.windowOpacity(), 1.0);  // ready to be shown again

  // Timer2 raising a hidden window must not show it.
  logo.Timer2Timer();
  EXPECT_FALSE(logo.isVisible());
}

}  // namespace
