// File names as the system's bytes: every byte sequence reads as a name and
// writes back unchanged; valid UTF-8 reads as its text.
#include <gtest/gtest.h>

#include "platform/FileName.h"

TEST(FileName, AnyBytesComeBackUnchangedAndUtf8ReadsAsText) {
  const struct {
    QByteArray bytes;
    const char16_t* text;  // what a valid name reads as; null when it holds escapes
  } cases[] = {
      {"relatorio.pdf", u"relatorio.pdf"},
      {"rel\xc3\xa9" "rio.pdf", u"relério.pdf"},
      {"\xf0\x9f\x90\x84.csv", u"🐄.csv"},
      {"r\xe9l.pdf", nullptr},          // Latin-1
      {"\xc3", nullptr},                // cut short
      {"\xc0\xaf", nullptr},            // overlong
      {"\xed\xa0\x80", nullptr},        // an encoded surrogate
      {"\xf4\x90\x80\x80", nullptr},    // past U+10FFFF
      {"a\xff\xfe\x80z", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes.toHex().toStdString());
    const QString name = platform::fileNameFromBytes(c.bytes);
    EXPECT_EQ(platform::fileNameBytes(name), c.bytes);
    if (c.text) {
      EXPECT_EQ(name, QString::fromUtf16(c.text));
    } else {
      EXPECT_NE(name.toUtf8(), c.bytes);
    }
  }
  // A name typed as text is its UTF-8.
  EXPECT_EQ(platform::fileNameBytes(u"Relatório 🐄.pdf"), QString::fromUtf16(u"Relatório 🐄.pdf").toUtf8());
}
