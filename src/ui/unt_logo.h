#pragma once
// The splash window: the program's picture without a frame, shaped by the
// picture's transparency, kept on top of the other windows for about two
// seconds after its creation and then faded out. It is hidden, not destroyed.

#include <QPixmap>
#include <QPropertyAnimation>
#include <QTimer>
#include <QWidget>

class TFormLogo : public QWidget {
  Q_OBJECT

 public:
  explicit TFormLogo(QWidget* parent = nullptr);

  // Running from creation: Timer1 (500 ms) ends the start-up wait, Timer2
  // (100 ms) keeps the window on top, Timer3 (2000 ms) starts the fade-out.
  QTimer Timer1;
  QTimer Timer2;
  QTimer Timer3;

  // The fade-out of Timer3Timer (500 ms on windowOpacity, then hidden).
  QPropertyAnimation& FadeAnimation() { return *FFade; }
  const QPixmap& Picture() const { return FPicture; }

 public slots:
  void Timer1Timer();
  void Timer2Timer();
  void Timer3Timer();

 signals:
  // Timer1 has switched itself off: the start-up may go on.
  void splashWaitOver();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void FadeFinished();

  QPixmap FPicture;
  QPropertyAnimation* FFade = nullptr;
};

// Processes messages until Timer1 of the splash has switched itself off;
// returns at once when it already has.
void WaitForTimer1(TFormLogo& logo);
