#pragma once
// The picture of a window: its client area copied into a 32-bit image, and
// the writing of an image as a colour baseline JPEG file.

#include <QImage>
#include <QString>

class QWidget;

// Copies the client area of `window` (the window without its frame) into
// `picture` as a 32-bit image and records `quality` as the picture's text
// "JpegQuality". Returns false, leaving `picture` null, when there is no window
// or the copy came out empty.
bool CaptureWindowToJpeg(QWidget* window, int quality, QImage& picture);

// Writes `image` as a colour (RGB, three components) baseline JPEG of the given
// quality (1..100) to `path`, exactly as named. The data goes to a temporary
// file in the same folder that replaces `path` only when it is whole, so a
// failed write leaves an existing file untouched. An empty image is refused.
// On failure returns false and, when `error` is given, the reason.
bool WriteJpegFile(const QImage& image, const QString& path, int quality, QString* error);

// Encodes `image` as above into memory; false with a reason on failure.
bool EncodeJpeg(const QImage& image, int quality, QByteArray& data, QString* error);

// Where the save-picture dialog starts: the user's pictures folder, or the
// home folder where there is none.
QString PicturesFolder();
