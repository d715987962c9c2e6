// The window picture: the copy of a window and the JPEG file written from it.

#include <gtest/gtest.h>

#include "support/test_support.h"
#include "ui/unt_window_picture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace {

// Result of decoding one JPEG. progressive starts true, so a picture whose header was never read
// cannot pass the baseline check by accident.
struct TDecoded {
  bool ok = false;
  int width = 0;
  int height = 0;
  int components = 0;
  J_COLOR_SPACE colorSpace = JCS_UNKNOWN;
  bool progressive = true;
  std::vector<unsigned char> pixels;  // RGB after decoding
};

// Keeps the libjpeg error manager as the first member, so the err pointer libjpeg hands back can
// be cast to the whole struct to reach jump.
struct TDecodeError {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

// Replaces libjpeg's default error_exit, which ends the process. It jumps back into
// DecodeJpegBytes so a bad stream becomes a false result.
extern "C" void TestJpegErrorExit(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<TDecodeError*>(cinfo->err)->jump, 1);
}

// Reads the header and the pixels of a JPEG held in memory.
bool DecodeJpegBytes(const unsigned char* data, unsigned long size, TDecoded* out) {
  jpeg_decompress_struct cinfo;
  TDecodeError err;
  cinfo.err = jpeg_std_error(&err.base);
  err.base.error_exit = TestJpegErrorExit;
  // Armed before any libjpeg call, so an error raised by any later call returns here with false.
  if (setjmp(err.jump) != 0) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, size);
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  out->width = static_cast<int>(cinfo.image_width);
  out->height = static_cast<int>(cinfo.image_height);
  out->components = cinfo.num_components;
  // Records the colour space stored in the file before out_color_space is overridden. The override
  // only changes what the decoder hands back.
  out->colorSpace = cinfo.jpeg_color_space;
  out->progressive = cinfo.progressive_mode != FALSE;
  // Must be set between reading the header and starting decompression. Grey files are then also
  // returned as three bytes per pixel.
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  // Three bytes per pixel with no padding: a 123×77 picture takes 123*77*3 = 28413 bytes.
  out->pixels.resize(static_cast<size_t>(cinfo.output_width) * cinfo.output_height * 3);
  while (cinfo.output_scanline < cinfo.output_height) {
    // Each scanline starts at scanline*width*3. For width 123, row 1 starts at byte 369.
    JSAMPROW row = out->pixels.data() + static_cast<size_t>(cinfo.output_scanline) * cinfo.output_width * 3;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

TDecoded DecodeJpegFile(const QString& path) {
  TDecoded decoded;
  QFile file(path);
  // An unreadable file leaves ok false, as do an empty file and a failed decode below.
  if (!file.open(QIODevice::ReadOnly)) return decoded;
  const QByteArray bytes = file.readAll();
  decoded.ok = !bytes.isEmpty() &&
               DecodeJpegBytes(reinterpret_cast<const unsigned char*>(bytes.constData()),
                               static_cast<unsigned long>(bytes.size()), &decoded);
  return decoded;
}

// A plain widget of a known size and colour.
class WindowPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    widget.resize(kWidth, kHeight);
    widget.setAutoFillBackground(true);
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, kColour);
    widget.setPalette(palette);
  }

  static constexpr int kWidth = 123;  // odd sizes catch row-stride mistakes
  static constexpr int kHeight = 77;
  // The expected background. The first test allows each channel of the decoded JPEG to be up to 4
  // steps away from it.
  const QColor kColour{30, 160, 150};
  QTemporaryDir dir;
  QWidget widget;
};

TEST_F(WindowPictureTest, CapturedWindowIsWrittenAsColourBaselineJpegOfItsSize) {
  QImage picture;
  ASSERT_TRUE(CaptureWindowToJpeg(&widget, 100, picture));
  EXPECT_EQ(picture.size(), QSize(kWidth, kHeight));
  EXPECT_EQ(picture.depth(), 32);
  // The requested quality is expected to travel with the captured image as its JpegQuality text.
  EXPECT_EQ(picture.text(QStringLiteral("JpegQuality")), QStringLiteral("100"));

  const QString path = dir.filePath(QStringLiteral("ScreenShot.jpg"));
  QString error;
  ASSERT_TRUE(WriteJpegFile(picture, path, 100, &error)) << error.toStdString();

  const TDecoded decoded = DecodeJpegFile(path);
  ASSERT_TRUE(decoded.ok);
  EXPECT_EQ(decoded.width, kWidth);
  EXPECT_EQ(decoded.height, kHeight);
  EXPECT_EQ(decoded.components, 3);
  // Either stored colour encoding is accepted. Only the three-component colour result matters.
  EXPECT_TRUE(decoded.colorSpace == JCS_YCbCr || decoded.colorSpace == JCS_RGB);
  // Baseline means not progressive.
  EXPECT_FALSE(decoded.progressive);

  // Quality 100: every pixel within a few steps of the background.
  int worst = 0;
  // Stepping in whole RGB triples; i + 2 keeps the last read inside the buffer.
  for (size_t i = 0; i + 2 < decoded.pixels.size(); i += 3) {
    // The unsigned char is promoted to int before subtracting, so a darker pixel gives a negative
    // difference that abs turns positive.
    worst = std::max({worst, std::abs(decoded.pixels[i] - kColour.red()),
                      std::abs(decoded.pixels[i + 1] - kColour.green()),
                      std::abs(decoded.pixels[i + 2] - kColour.blue())});
  }
  EXPECT_LE(worst, 4);
}

TEST_F(WindowPictureTest, NameIsUsedExactlyAsTypedWithoutAddingAnExtension) {
  QImage picture;
  ASSERT_TRUE(CaptureWindowToJpeg(&widget, 100, picture));
  // A non-ASCII name with spaces and no extension must be written at exactly this path.
  const QString path = dir.filePath(QStringLiteral("снимок без расширения"));
  ASSERT_TRUE(WriteJpegFile(picture, path, 100, nullptr));
  EXPECT_TRUE(QFile::exists(path));
  EXPECT_TRUE(DecodeJpegFile(path).ok);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);  // no temporary left behind
}

TEST_F(WindowPictureTest, OverwritingAnExistingFileReplacesIt) {
  const QString path = dir.filePath(QStringLiteral("old.jpg"));
  // The old contents are not a JPEG, so a successful decode afterwards shows the file was
  // replaced.
  WriteBytes(path, QByteArray("old contents"));
  QImage picture;
  ASSERT_TRUE(CaptureWindowToJpeg(&widget, 100, picture));
  ASSERT_TRUE(WriteJpegFile(picture, path, 100, nullptr));
  EXPECT_TRUE(DecodeJpegFile(path).ok);
}

TEST_F(WindowPictureTest, FailedWritesLeaveTheOldFileWholeAndReportAnError) {
  const QString existing = dir.filePath(QStringLiteral("keep.jpg"));
  // The explicit length 20 keeps the 17 text characters plus the three control bytes.
  const QByteArray oldBytes("previous picture \x01\x02\x03", 20);
  WriteBytes(existing, oldBytes);

  QImage picture;
  ASSERT_TRUE(CaptureWindowToJpeg(&widget, 100, picture));

  struct TCase {
    const char* what;
    QImage image;
    QString path;
  };
  const TCase cases[] = {
      {"folder does not exist", picture, dir.filePath(QStringLiteral("missing/keep.jpg"))},
      {"target is a folder", picture, dir.path()},
      {"empty image over an existing file", QImage(), existing},
      {"zero-size image over an existing file", QImage(0, 10, QImage::Format_RGB32), existing},
      {"empty name", picture, QString()},
      // libjpeg itself refuses this one: its error must come back as a result.
      {"too wide for JPEG over an existing file", QImage(70000, 1, QImage::Format_RGB32), existing},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    QString error;
    EXPECT_FALSE(WriteJpegFile(c.image, c.path, 100, &error));
    EXPECT_FALSE(error.isEmpty());
    // Checked after every case, including those that target another path.
    EXPECT_EQ(ReadBytes(existing), oldBytes);
  }
  // A write into a folder that does not exist must not create that folder.
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing"))));
}

TEST_F(WindowPictureTest, WriteStoppingHalfwayLeavesTheOldFileWhole) {
  // The file-size limit stands in for a full disk: the picture cannot be
  // written whole, which must be reported and leave the old file as it was.
  const QString existing = dir.filePath(QStringLiteral("keep.jpg"));
  const QByteArray oldBytes("previous picture");
  WriteBytes(existing, oldBytes);
  QImage picture;
  ASSERT_TRUE(CaptureWindowToJpeg(&widget, 100, picture));

  QString error;
  bool written = false;
  {
    // The limit lives only inside this block, so it is gone before the file is read back and the
    // folder is listed.
    const TFileSizeLimit limit(64);
    ASSERT_TRUE(limit.Active());
    written = WriteJpegFile(picture, existing, 100, &error);
  }

  EXPECT_FALSE(written);
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(ReadBytes(existing), oldBytes);
  // The exact listing shows that the stopped write left no partial or extra file beside keep.jpg.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("keep.jpg")});
}

TEST_F(WindowPictureTest, CaptureFailsWithoutAWindowAndLeavesThePictureEmpty) {
  // Starts non-null so the checks below show that a failed capture clears the picture.
  QImage picture(4, 4, QImage::Format_RGB32);
  EXPECT_FALSE(CaptureWindowToJpeg(nullptr, 100, picture));
  EXPECT_TRUE(picture.isNull());

  QWidget empty;
  // A zero-size widget counts as no window, just like a null pointer.
  empty.resize(0, 0);
  picture = QImage(4, 4, QImage::Format_RGB32);
  EXPECT_FALSE(CaptureWindowToJpeg(&empty, 100, picture));
  EXPECT_TRUE(picture.isNull());
}

TEST(WindowPictureEncode, QualityChangesTheOutputAndEveryImageFormatEncodes) {
  // A noisy picture, so that quality matters for the size.
  QImage image(64, 48, QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      image.setPixel(x, y, qRgba((x * 37 + y * 11) & 255, (x * y) & 255, (x ^ y) * 4 & 255, 255));
  QByteArray best, low;
  ASSERT_TRUE(EncodeJpeg(image, 100, best, nullptr));
  ASSERT_TRUE(EncodeJpeg(image, 10, low, nullptr));
  // On noisy data, quality 10 must give fewer bytes than quality 100.
  EXPECT_GT(best.size(), low.size());

  // Covers 32-bit, packed 24-bit, grey and palette inputs. Each must be turned into something the
  // encoder accepts.
  for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_RGB888, QImage::Format_Grayscale8,
                                QImage::Format_Indexed8}) {
    QByteArray data;
    ASSERT_TRUE(EncodeJpeg(image.convertToFormat(format), 100, data, nullptr)) << format;
    TDecoded decoded;
    ASSERT_TRUE(DecodeJpegBytes(reinterpret_cast<const unsigned char*>(data.constData()),
                                static_cast<unsigned long>(data.size()), &decoded));
    EXPECT_EQ(decoded.components, 3) << format;  // always written in colour
    EXPECT_EQ(decoded.width, 64);
    EXPECT_EQ(decoded.height, 48);
  }
}

}  // namespace
