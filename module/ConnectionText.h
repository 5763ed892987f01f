#pragma once
// The connection text that the host hands to DBSyncXE: lines of name=value.
//  - 8-bit, zero-terminated; UTF-8 when valid, otherwise read as Windows-1252
//    (the suite's ANSI code page); a null pointer reads as empty text.
//  - Lines end with CR LF, CR or LF.
//  - The name is everything before the first "=", the value everything after
//    it; neither is trimmed. Names compare without regard to letter case; the
//    first line of a name wins; lines without "=" and unknown names are
//    ignored; an absent key reads as empty text.
#include <QString>

struct TTextoConexao {
  QString ServerName;      // "SERVER NAME"
  QString UserName;        // "USER NAME"
  QString Password;        // "PASSWORD"
  QString DefaultCompany;  // "DEFAULT COMPANY"
};

QString DecodificaTextoAnsi(const char* texto);
TTextoConexao LeTextoConexao(const QString& texto);
