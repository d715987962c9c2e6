#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow w;
  w.setWindowTitle(QStringLiteral("Nutrivex"));
  w.resize(1111, 597);
  w.show();
  return app.exec();
}
