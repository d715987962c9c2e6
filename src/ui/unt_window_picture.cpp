#include "unt_window_picture.h"

#include <QByteArray>
#include <QDir>
#include <QList>
#include <QPixmap>
#include <QStandardPaths>
#include <QWidget>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include "model/prompter.h"
#include "storage/file_write.h"

bool CaptureWindowToJpeg(QWidget* window, int quality, QImage& picture) {
  picture = QImage();
  if (window == nullptr) return false;
  // grab() renders the widget itself, without the frame the window manager
  // draws around it: that is the client area.
  const QPixmap pixmap = window->grab();
  if (pixmap.isNull() || pixmap.width() <= 0 || pixmap.height() <= 0) return false;
  QImage image = pixmap.toImage().convertToFormat(QImage::Format_RGB32);
  if (image.isNull()) return false;
  image.setDevicePixelRatio(1.0);
  image.setText(QStringLiteral("JpegQuality"), QString::number(quality));
  picture = image;
  return true;
}

namespace {

// libjpeg reports a fatal error through error_exit, which by default ends the
// process. Ours jumps back to the encoder instead; the encoding function keeps
// no C++ object with a destructor alive between setjmp and the jump.
struct TJpegErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

extern "C" void NvJpegErrorExit(j_common_ptr cinfo) {
  auto* manager = reinterpret_cast<TJpegErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, manager->message);
  std::longjmp(manager->jump, 1);
}

extern "C" void NvJpegOutputMessage(j_common_ptr) {
  // Warnings are not printed; a fatal error is reported to the caller.
}

// Plain C-style work only: `rows` holds the RGB888 rows of the image. Returns
// true on success, with *out (malloc'ed by libjpeg) and *outSize set.
bool EncodeRgbRows(const unsigned char* const* rows, int width, int height, int quality,
                   unsigned char** out, unsigned long* outSize, char* message) {
  jpeg_compress_struct cinfo;
  TJpegErrorManager manager;
  cinfo.err = jpeg_std_error(&manager.base);
  manager.base.error_exit = NvJpegErrorExit;
  manager.base.output_message = NvJpegOutputMessage;
  manager.message[0] = '\0';

  if (setjmp(manager.jump) != 0) {
    jpeg_destroy_compress(&cinfo);
    std::snprintf(message, JMSG_LENGTH_MAX, "%s", manager.message);
    return false;
  }

  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, out, outSize);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  // Baseline tables, sequential (not progressive) coding.
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(rows[cinfo.next_scanline]);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

void SetError(QString* error, const QString& text) {
  if (error != nullptr) *error = text;
}

}  // namespace

bool EncodeJpeg(const QImage& image, int quality, QByteArray& data, QString* error) {
  data.clear();
  if (image.isNull() || image.width() <= 0 || image.height() <= 0) {
    SetError(error, QStringLiteral("Пустой снимок окна: записывать нечего."));
    return false;
  }
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  if (rgb.isNull()) {
    SetError(error, QStringLiteral("Не удалось подготовить снимок окна к записи."));
    return false;
  }
  QList<const unsigned char*> rows(rgb.height());
  for (int y = 0; y < rgb.height(); ++y) rows[y] = rgb.constScanLine(y);

  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  char message[JMSG_LENGTH_MAX] = {};
  const bool ok = EncodeRgbRows(rows.constData(), rgb.width(), rgb.height(), quality, &buffer,
                                &size, message);
  if (ok && buffer != nullptr && size > 0) data = QByteArray(reinterpret_cast<const char*>(buffer),
                                                             static_cast<qsizetype>(size));
  std::free(buffer);
  if (!ok || data.isEmpty()) {
    SetError(error, QStringLiteral("Ошибка кодирования JPEG: %1").arg(QString::fromLocal8Bit(message)));
    data.clear();
    return false;
  }
  return true;
}

bool WriteJpegFile(const QImage& image, const QString& path, int quality, QString* error) {
  QByteArray data;
  if (!EncodeJpeg(image, quality, data, error)) return false;
  if (path.isEmpty()) {
    SetError(error, QStringLiteral("Не задано имя файла."));
    return false;
  }
  try {
    WriteWholeFile(path, data);
  } catch (const ECommandError& e) {
    SetError(error, e.text());
    return false;
  }
  return true;
}

QString PicturesFolder() {
  const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  return !pictures.isEmpty() && QDir(pictures).exists() ? pictures : QDir::homePath();
}
