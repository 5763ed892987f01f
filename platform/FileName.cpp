#include "platform/FileName.h"

namespace platform {
namespace {

// The length of the valid UTF-8 sequence at the start of s (n bytes), or 0
// when it is none: no overlong forms, no surrogates, nothing past U+10FFFF.
int sequenceLength(const unsigned char* s, qsizetype n) {
  const unsigned char b = s[0];
  if (b < 0x80) return 1;
  auto continuation = [&](qsizetype i) { return i < n && (s[i] & 0xC0) == 0x80; };
  if (b >= 0xC2 && b <= 0xDF) return continuation(1) ? 2 : 0;
  if (b >= 0xE0 && b <= 0xEF) {
    if (!continuation(1) || !continuation(2)) return 0;
    if (b == 0xE0 && s[1] < 0xA0) return 0;  // overlong
    if (b == 0xED && s[1] >= 0xA0) return 0;  // a surrogate
    return 3;
  }
  if (b >= 0xF0 && b <= 0xF4) {
    if (!continuation(1) || !continuation(2) || !continuation(3)) return 0;
    if (b == 0xF0 && s[1] < 0x90) return 0;  // overlong
    if (b == 0xF4 && s[1] >= 0x90) return 0;  // past U+10FFFF
    return 4;
  }
  return 0;
}

constexpr char16_t kEscapeFirst = 0xDC80;
constexpr char16_t kEscapeLast = 0xDCFF;

}  // namespace

QString fileNameFromBytes(QByteArrayView bytes) {
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const qsizetype n = bytes.size();
  QString name;
  name.reserve(n);
  qsizetype run = 0;  // start of the valid bytes not yet decoded
  for (qsizetype i = 0; i < n;) {
    const int length = sequenceLength(s + i, n - i);
    if (length > 0) {
      i += length;
      continue;
    }
    name += QString::fromUtf8(bytes.sliced(run, i - run));
    name += QChar(static_cast<char16_t>(0xDC00 + s[i]));
    run = ++i;
  }
  name += QString::fromUtf8(bytes.sliced(run));
  return name;
}

QByteArray fileNameBytes(QStringView name) {
  QByteArray bytes;
  bytes.reserve(name.size());
  qsizetype run = 0;  // start of the text not yet encoded
  for (qsizetype i = 0; i < name.size(); ++i) {
    const char16_t u = name[i].unicode();
    // A low surrogate after a high one is half of a character, not an escape.
    const bool paired = i > 0 && name[i - 1].isHighSurrogate();
    if (u < kEscapeFirst || u > kEscapeLast || paired) continue;
    bytes += name.sliced(run, i - run).toUtf8();
    bytes += static_cast<char>(u - 0xDC00);
    run = i + 1;
  }
  bytes += name.sliced(run).toUtf8();
  return bytes;
}

QByteArray folderOfFile(const QByteArray& file) {
  const qsizetype slash = file.lastIndexOf('/');
  if (slash < 0) return ".";
  return slash == 0 ? QByteArray("/") : file.left(slash);
}

}  // namespace platform
