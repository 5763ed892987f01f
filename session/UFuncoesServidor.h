#pragma once
// Two small questions the module asks the suite's database: the server's
// clock and the current company's logo. Both work on
// Global_Library->DBXConnection, each through a temporary query.
#include <QImage>
#include <memory>

#include "platform/DateTime.h"

// The server's current date and time (whole seconds). Failures of the query
// reach the caller.
platform::DateTime DataHoraServidor();

// The logo of the session's company as a new bitmap that the caller owns, or
// nothing: no row, a null column, a picture that is not a Windows bitmap, or
// any error on the way (never reported).
std::unique_ptr<QImage> LogotipoEmpresa();

// The bitmap of a field's content, or nothing when it is not a valid Windows
// bitmap.
std::unique_ptr<QImage> BitmapDoConteudo(const QByteArray& conteudo);
