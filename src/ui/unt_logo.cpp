#include "unt_logo.h"

#include "unt_images.h"

#include <QBitmap>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QScreen>

TFormLogo::TFormLogo(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus) {
  setObjectName(QStringLiteral("FormLogo"));
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);

  FPicture = SplashPicture();
  const QSize size = FPicture.isNull() ? QSize(SplashWidth, SplashHeight)
                                       : FPicture.deviceIndependentSize().toSize();
  setFixedSize(size);
  // Only the picture's opaque pixels belong to the window; on a desktop
  // without compositing the mask is what gives the rounded shape.
  if (!FPicture.isNull() && FPicture.hasAlphaChannel()) setMask(FPicture.mask());

  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect area(QPoint(0, 0), size);
    area.moveCenter(screen->availableGeometry().center());
    move(area.topLeft());
  }

  FFade = new QPropertyAnimation(this, "windowOpacity", this);
  FFade->setDuration(500);
  FFade->setStartValue(1.0);
  FFade->setEndValue(0.0);
  connect(FFade, &QPropertyAnimation::finished, this, &TFormLogo::FadeFinished);

  Timer1.setInterval(500);
  Timer2.setInterval(100);
  Timer3.setInterval(2000);
  connect(&Timer1, &QTimer::timeout, this, &TFormLogo::Timer1Timer);
  connect(&Timer2, &QTimer::timeout, this, &TFormLogo::Timer2Timer);
  connect(&Timer3, &QTimer::timeout, this, &TFormLogo::Timer3Timer);
  Timer1.start();
  Timer2.start();
  Timer3.start();
}

void TFormLogo::Timer1Timer() {
  Timer1.stop();
  emit splashWaitOver();
}

void TFormLogo::Timer2Timer() {
  // Back to the top of the stay-on-top windows; raise() neither moves, sizes
  // nor activates the window, so it takes no focus from the main window.
  if (isVisible()) raise();
}

void TFormLogo::Timer3Timer() {
  Timer2.stop();
  Timer3.stop();
  if (!isVisible()) return;
  FFade->stop();
  FFade->start();
}

void TFormLogo::FadeFinished() {
  hide();
  // Ready to be shown again at full strength.
  setWindowOpacity(1.0);
}

void TFormLogo::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.fillRect(rect(), Qt::transparent);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (!FPicture.isNull()) painter.drawPixmap(0, 0, FPicture);
}

void WaitForTimer1(TFormLogo& logo) {
  if (!logo.Timer1.isActive()) return;
  QEventLoop loop;
  QPointer<TFormLogo> guard(&logo);
  QObject::connect(&logo, &TFormLogo::splashWaitOver, &loop, &QEventLoop::quit);
  QObject::connect(&logo, &QObject::destroyed, &loop, &QEventLoop::quit);
  // Should someone stop Timer1 without its handler, the wait still ends.
  QTimer poll;
  poll.setInterval(50);
  QObject::connect(&poll, &QTimer::timeout, &loop, [&loop, &guard] {
    if (!guard || !guard->Timer1.isActive()) loop.quit();
  });
  poll.start();
  loop.exec();
}
