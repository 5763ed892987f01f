#pragma once
// File names as the system's bytes. A file name on this system is any
// sequence of bytes, not necessarily UTF-8 ("r\xe9l.pdf" from a Latin-1
// terminal), and Qt's own conversions turn every byte that is no UTF-8 into
// U+FFFD, so such a file would be written under another name or not found.
// A QString that holds a file name therefore keeps each byte that is not
// part of valid UTF-8 as the lone surrogate U+DC80 + (byte - 0x80); a valid
// name reads as its plain UTF-8 text. Every name the system gives converts
// to a QString and back unchanged.
//
// Code that opens files by a name held in a QString converts it with
// fileNameBytes and calls the system (open, stat, sqlite3_open_v2, dlopen)
// with those bytes; Qt's file classes would re-encode the name and lose the
// bytes (an open descriptor may be handed to QFile::open(int, ...)).
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace platform {

// The name of these bytes (a command-line argument, a C caller's text).
QString fileNameFromBytes(QByteArrayView bytes);
// The bytes of a name made by fileNameFromBytes or typed as text.
QByteArray fileNameBytes(QStringView name);

// The folder of a file, given as bytes: "." for a bare name, "/" for a file
// in the root folder.
QByteArray folderOfFile(const QByteArray& file);

}  // namespace platform
