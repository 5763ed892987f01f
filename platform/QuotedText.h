#pragma once
// A name the user gave (a printer's) shown inside a message between double
// quotes. A control character in it would otherwise reach the terminal that
// prints the message and be run there ("\x1b[2J" clears the screen), or
// break the message's line: each is written as \xHH, and a quote or a
// backslash of the name gets a backslash before it.
#include <QString>
#include <QStringView>

namespace platform {

QString quoted(QStringView text);

}  // namespace platform
