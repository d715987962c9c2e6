#include "ui/unt_about_dialog.h"

#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QHideEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSvgRenderer>
#include <QVBoxLayout>

#include "net/unt_net_config.h"
#include "net/unt_update_check.h"
#include "ui/dialog_parts.h"
#include "ui/unt_images.h"
#include "ui/unt_shell.h"
#include "ui/unt_style.h"

namespace {

// The splash picture without its "loading" line.
QPixmap AboutPicture() {
  InitUiResources();
  QFile file(QStringLiteral(":/nutrivex/splash.svg"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  QString svg = QString::fromUtf8(file.readAll());
  svg.remove(QRegularExpression(QStringLiteral("<text[^>]*>загрузка[^<]*</text>")));
  QSvgRenderer renderer(svg.toUtf8());
  if (!renderer.isValid()) return {};
  QImage image(SplashWidth, SplashHeight, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer.render(&painter, QRectF(0, 0, SplashWidth, SplashHeight));
  painter.end();
  return QPixmap::fromImage(image);
}

}  // namespace

TfrmAboutDlg::TfrmAboutDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmAboutDlg"));
  // A resizable tool window: small caption, no minimise or maximise button.
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setWindowTitle(QStringLiteral("О программе"));
  QFont font = NutrivexAppFont();
  font.setPixelSize(11);
  setFont(font);

  // The picture band: the program's picture with the version text over it,
  // light on dark.
  auto* band = new QFrame(this);
  band->setObjectName(QStringLiteral("AboutBand"));
  band->setStyleSheet(QStringLiteral("#AboutBand { background-color: #34494d; }"));
  AboutLabel1 = new QLabel(kAboutVersionText, band);
  AboutLabel1->setObjectName(QStringLiteral("AboutLabel1"));
  AboutLabel1->setAlignment(Qt::AlignCenter);
  AboutLabel1->setFixedHeight(16);
  QFont titleFont = NutrivexAppFont();
  titleFont.setPixelSize(13);
  titleFont.setBold(true);
  AboutLabel1->setFont(titleFont);
  AboutLabel1->setStyleSheet(QStringLiteral("color: #f0f0f0; background: transparent;"));
  auto* picture = new QLabel(band);
  picture->setAlignment(Qt::AlignCenter);
  picture->setPixmap(AboutPicture());
  auto* bandLayout = new QVBoxLayout(band);
  bandLayout->setContentsMargins(0, 8, 0, 8);
  bandLayout->addWidget(AboutLabel1);
  bandLayout->addWidget(picture, 1);

  // The given sizes, wider where the font needs it.
  Button2 = new TSizedButton(QStringLiteral("Проверить обновления ..."), this, 171, TSizedButton::AtLeast);
  Button2->setObjectName(QStringLiteral("Button2"));
  Button2->setFixedHeight(25);
  Button3 = new TSizedButton(QStringLiteral("Тема на форуме ") + NetConfig().ForumShortName, this, 171,
                             TSizedButton::AtLeast);
  Button3->setObjectName(QStringLiteral("Button3"));
  Button3->setFixedHeight(25);
  auto* linkRow = new QHBoxLayout;
  linkRow->addWidget(Button2);
  linkRow->addStretch(1);
  linkRow->addWidget(Button3);

  Panel1 = new TElidedLabel(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameShape(QFrame::NoFrame);
  Panel1->setAlignment(Qt::AlignCenter);
  Panel1->setMinimumHeight(31);
  // The server's text may be long: it is cut at its end rather than
  // widening the box.
  Panel1->setSizePolicy(QSizePolicy::Ignored, Panel1->sizePolicy().verticalPolicy());

  Button1 = new TSizedButton(QStringLiteral("Ok"), this, 106, TSizedButton::Exactly);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setFixedHeight(25);
  Button1->setDefault(true);
  auto* okRow = new QHBoxLayout;
  okRow->addStretch(1);
  okRow->addWidget(Button1);
  okRow->addStretch(1);

  auto* lower = new QVBoxLayout;
  lower->setContentsMargins(17, 0, 17, 0);
  lower->addLayout(linkRow);
  lower->addWidget(Panel1);
  lower->addLayout(okRow);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 10);
  layout->addWidget(band, 1);
  layout->addLayout(lower);

  connect(Button1, &QPushButton::clicked, this, &TfrmAboutDlg::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TfrmAboutDlg::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TfrmAboutDlg::Button3Click);
  connect(&m_updateClient, &THttpClient::BusyChanged, Button2, [this](bool busy) { Button2->setEnabled(!busy); });
  UpdateRequest = UpdateCheckRequest;
  // The browser is started without waiting; a failure is told when it comes.
  m_opener = new TDesktopOpener(this);
  connect(m_opener, &TDesktopOpener::failed, this, [this](const QString& address) {
    m_prompter->Error(QStringLiteral("Не удалось открыть тему на форуме: браузер недоступен.\n\n"
                                     "Скопируйте адрес и откройте его в браузере:\n%1")
                          .arg(address));
  });

  resize(541, 472);
  // In the centre of the desktop rather than of the main window.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
}

void TfrmAboutDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

// The status line keeps the last check's text from one showing to the next.
void TfrmAboutDlg::FormShow() { AboutLabel1->setText(kAboutVersionText); }

void TfrmAboutDlg::hideEvent(QHideEvent* event) {
  // A closed box waits for nothing: the check ends and the box can open
  // again at once.
  if (!event->spontaneous()) m_updateClient.Cancel();
  QDialog::hideEvent(event);
}

void TfrmAboutDlg::Button1Click() { accept(); }

void TfrmAboutDlg::Button2Click() {
  if (m_updateClient.IsBusy()) return;
  // The box may be gone when the wait ends (the program closing).
  QPointer<TfrmAboutDlg> self(this);
  CheckForUpdates(m_updateClient, UpdateRequest(), [self](const QString& text) {
    if (self) self->Panel1->SetFullText(text);
  });
}

void TfrmAboutDlg::Button3Click() { m_opener->OpenAddress(ForumTopicUrl()); }
