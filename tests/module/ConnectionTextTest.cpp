/*
 * Checks how a connection text is split into server, user, password and default company, and how
 * eight-bit text becomes a QString. The first test runs a table of texts through LeTextoConexao
 * and compares the four fields, a missing key being expected as an empty field. The second calls
 * DecodificaTextoAnsi directly; the two tests share no state.
 */
#include <gtest/gtest.h>

#include "module/ConnectionText.h"

TEST(ConnectionText, LinesKeysAndCases) {
  struct Case {
    const char* name;
    QString text;
    TTextoConexao expected;
  } cases[] = {
      {"all four, CR LF", "SERVER NAME=demo.db\r\nUSER NAME=kalmo\r\nPASSWORD=pw\r\nDEFAULT COMPANY=12\r\n",
       {"demo.db", "kalmo", "pw", "12"}},
      {"LF and CR line ends", "SERVER NAME=a\nUSER NAME=b\rPASSWORD=c", {"a", "b", "c", ""}},
      {"lower-case key", "server name=ORCL", {"ORCL", "", "", ""}},
      {"blank before =", "SERVER NAME =ORCL", {"", "", "", ""}},
      {"blank after = stays in the value", "SERVER NAME= ORCL ", {" ORCL ", "", "", ""}},
      {"first = splits", "PASSWORD=a=b", {"", "", "a=b", ""}},
      {"first occurrence wins", "USER NAME=first\nUSER NAME=second", {"", "first", "", ""}},
      {"unknown keys and lines without =", "FOO=bar\nnothing here\nDEFAULT COMPANY=3", {"", "", "", "3"}},
      {"empty text", "", {"", "", "", ""}},
      {"empty value", "DEFAULT COMPANY=", {"", "", "", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TTextoConexao t = LeTextoConexao(c.text);
    EXPECT_EQ(t.ServerName, c.expected.ServerName);
    EXPECT_EQ(t.UserName, c.expected.UserName);
    EXPECT_EQ(t.Password, c.expected.Password);
    EXPECT_EQ(t.DefaultCompany, c.expected.DefaultCompany);
  }
}

TEST(ConnectionText, EightBitTextIsDecoded) {
  EXPECT_EQ(DecodificaTextoAnsi(nullptr), QString());
  // Valid UTF-8 takes precedence: C3 A9 is read as one é, where a single-byte code page would make
  // two characters of it.
  EXPECT_EQ(DecodificaTextoAnsi("USER NAME=jos\xc3\xa9"), QString::fromUtf8("USER NAME=josé"));
  // Not valid UTF-8: the suite's ANSI code page.
  EXPECT_EQ(DecodificaTextoAnsi("USER NAME=jos\xe9"), QString::fromUtf8("USER NAME=josé"));
}
