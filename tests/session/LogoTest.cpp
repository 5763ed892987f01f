/*
 * Encodes a small picture in several formats in memory and checks that BitmapDoConteudo decodes
 * the BMP bytes and returns null for everything else it is given here.
 */
#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

#include "session/UFuncoesServidor.h"

namespace {
QByteArray encoded(const char* format) {
  QImage image(4, 3, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}
}  // namespace

TEST(Logo, OnlyWindowsBitmapsAreAccepted) {
  std::unique_ptr<QImage> bmp = BitmapDoConteudo(encoded("BMP"));
  ASSERT_NE(bmp, nullptr);
  EXPECT_EQ(bmp->size(), QSize(4, 3));

  // A BMP file header takes 14 bytes, so 20 bytes keep the "BM" mark but break off inside the
  // header that follows.
  QByteArray truncated = encoded("BMP").left(20);
  struct Case { const char* name; QByteArray content; } refused[] = {
      {"PNG", encoded("PNG")},
      {"JPEG", encoded("JPG")},
      {"empty", QByteArray()},
      {"text", QByteArray("BM but not a bitmap")},
      {"truncated bitmap", truncated},
  };
  for (const auto& c : refused) EXPECT_EQ(BitmapDoConteudo(c.content), nullptr) << c.name;
}
