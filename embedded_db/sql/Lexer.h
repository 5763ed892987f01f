#pragma once
// Tokens of the Oracle dialect: identifiers (unquoted ones upper-cased),
// quoted identifiers (kept exactly), numbers, string literals, named
// parameters (:name), operators and punctuation. Comments are skipped.
#include <QString>
#include <vector>

namespace embedded {

enum class TokenKind { Identifier, QuotedIdentifier, Number, String, Parameter, Symbol, End };

struct Token {
  TokenKind kind = TokenKind::End;
  QString text;    // identifier (upper case unless quoted), literal value, symbol, parameter name
  int position = 0;  // offset in the statement text

  bool isWord(const char* upperWord) const { return kind == TokenKind::Identifier && text == QLatin1String(upperWord); }
  bool isSymbol(const char* s) const { return kind == TokenKind::Symbol && text == QLatin1String(s); }
};

// Reads the tokens of a statement one at a time, so that a parser that stops
// early (a syntax error, a statement too deep) never reads the rest of a
// long text. next() gives End at the end and after it. Throws
// platform::DatabaseError for an unterminated literal, comment or quoted identifier
// and for a character outside the dialect.
class Lexer {
 public:
  explicit Lexer(const QString& sql) : sql_(sql) {}
  Token next();

 private:
  const QString& sql_;
  int i_ = 0;
};

// Every token of the statement, the last one End.
std::vector<Token> tokenize(const QString& sql);

}  // namespace embedded
