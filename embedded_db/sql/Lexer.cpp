/*
 * Cuts statement text into tokens, one for each call of next(). The call first loops past blanks
 * and comments, then picks a branch by the character it stands on, and the order of these branches
 * matters because several token forms share a first character. The read position lives in the
 * lexer between calls, so next() picks up where the last token ended. tokenize() runs the same
 * lexer to its End token and collects the results. Text that fits no branch, or a literal, comment
 * or quoted name left open, ends in a server error that carries an offset.
 */
#include "embedded_db/sql/Lexer.h"

#include "embedded_db/values/ServerErrors.h"

namespace embedded {
namespace {

bool isIdentStart(QChar c) { return c.isLetter() || c == '_'; }
// Digits, $ and # may continue a name but not begin one, so 1a reads as the number 1 and then the
// name A.
bool isIdentPart(QChar c) { return c.isLetterOrNumber() || c == '_' || c == '$' || c == '#'; }

}  // namespace

Token Lexer::next() {
  const QString& sql = sql_;
  const int n = static_cast<int>(sql.size());
  // A reference to the member, so that every advance below is kept for the next call.
  int& i = i_;
  while (i < n) {
    const QChar c = sql[i];
    if (c.isSpace()) { ++i; continue; }
    // Tested before the symbols, which would otherwise read two minus signs. The line break itself
    // is left for the blank test.
    if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      while (i < n && sql[i] != '\n') ++i;
      continue;
    }
    if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      int end = sql.indexOf(QLatin1String("*/"), i + 2);
      if (end < 0) throw serverError(msg::kCommentNotTerminated, i);
      i = end + 2;
      continue;
    }
    Token t;
    t.position = i;
    // q'[...]': the text between a delimiter pair ([] {} () <>) or two of
    // the same character, quotes kept as they are; N and NQ prefixes read
    // alike.
    int quote = i;
    // Steps over the N of N'...' and NQ'...'. A name such as NQ_TOTAL moves quote too, but fails
    // both tests below and is read as an identifier from i.
    if ((c == 'n' || c == 'N') && i + 1 < n && (sql[i + 1] == '\'' || sql[i + 1] == 'q' || sql[i + 1] == 'Q')) ++quote;
    if ((sql[quote] == 'q' || sql[quote] == 'Q') && quote + 2 < n && sql[quote + 1] == '\'') {
      const QChar open = sql[quote + 2];
      const QChar close = open == '[' ? QChar(']') : open == '{' ? QChar('}') : open == '(' ? QChar(')') : open == '<' ? QChar('>') : open;
      if (open.isSpace() || open == '\'')
        throw serverError(msg::kInvalidQuoteDelimiter, quote + 2);
      // For q'[it's]' the text begins at offset 3 and the scan stops at offset 7, where ] is
      // followed by a quote. The quote inside the text does not stop it.
      int end = quote + 3;
      while (end + 1 < n && !(sql[end] == close && sql[end + 1] == '\'')) ++end;
      if (end + 1 >= n) throw serverError(msg::kQuotedStringNotTerminated, i);
      t.kind = TokenKind::String;
      t.text = sql.mid(quote + 3, end - quote - 3);
      i = end + 2;
      return t;
    }
    if (quote > i && sql[quote] == '\'') {
      // Dropping the N alone lets the next turn of the loop read the literal, whose position is
      // then that of its opening quote.
      ++i;  // N'...': a national character literal reads as a text
      continue;
    }
    if (isIdentStart(c)) {
      int s = i;
      while (i < n && isIdentPart(sql[i])) ++i;
      t.kind = TokenKind::Identifier;
      t.text = sql.mid(s, i - s).toUpper();
    } else if (c == '"') {
      int end = sql.indexOf('"', i + 1);
      if (end < 0) throw serverError(msg::kMissingDoubleQuoteIdentifier, i);
      t.kind = TokenKind::QuotedIdentifier;
      t.text = sql.mid(i + 1, end - i - 1);
      if (t.text.isEmpty()) throw serverError(msg::kIllegalZeroLengthIdentifier, i);
      if (t.text.contains(QChar(0))) throw serverError(msg::kInvalidCharacter, i);
      i = end + 1;
    } else if (c == '\'') {
      QString value;
      ++i;
      bool closed = false;
      while (i < n) {
        if (sql[i] == '\'') {
          // A doubled quote stands for one quote and does not close the literal: 'a''b' gives a'b.
          if (i + 1 < n && sql[i + 1] == '\'') { value += '\''; i += 2; continue; }
          ++i;
          closed = true;
          break;
        }
        value += sql[i++];
      }
      if (!closed) throw serverError(msg::kQuotedStringNotTerminated, t.position);
      t.kind = TokenKind::String;
      t.text = value;
    } else if (c.isDigit() || (c == '.' && i + 1 < n && sql[i + 1].isDigit())) {
      int s = i;
      while (i < n && sql[i].isDigit()) ++i;
      // A dot followed by another dot is not taken into the number: 1..5 reads as 1 and then
      // starts again at the first dot.
      if (i < n && sql[i] == '.' && !(i + 1 < n && sql[i + 1] == '.')) {
        ++i;
        while (i < n && sql[i].isDigit()) ++i;
      }
      if (i < n && (sql[i] == 'e' || sql[i] == 'E')) {
        int save = i;
        ++i;
        if (i < n && (sql[i] == '+' || sql[i] == '-')) ++i;
        if (i < n && sql[i].isDigit()) {
          while (i < n && sql[i].isDigit()) ++i;
        } else {
          // An e without digits after it is no exponent. Going back to it leaves 1 as the number
          // and the letter as the start of a name.
          i = save;
        }
      }
      t.kind = TokenKind::Number;
      t.text = sql.mid(s, i - s);
    } else if (c == ':' && i + 1 < n && (isIdentStart(sql[i + 1]) || sql[i + 1].isDigit())) {
      int s = ++i;
      while (i < n && isIdentPart(sql[i])) ++i;
      t.kind = TokenKind::Parameter;
      t.text = sql.mid(s, i - s);
    } else {
      // Pairs are tried before single characters, or <= would come out as < and =.
      static const char* const twoChar[] = {"||", "<>", "!=", "^=", "<=", ">=", ":="};
      t.kind = TokenKind::Symbol;
      for (const char* op : twoChar) {
        if (i + 1 < n && sql[i] == QLatin1Char(op[0]) && sql[i + 1] == QLatin1Char(op[1])) {
          t.text = QString::fromLatin1(op, 2);
          break;
        }
      }
      if (t.text.isEmpty()) {
        if (QStringLiteral("(),.;+-*/=<>").contains(c)) {
          t.text = QString(c);
        } else {
          throw serverError(msg::kInvalidCharacter, i);
        }
      }
      i += t.text.size();
    }
    return t;
  }
  // Nothing advances here, so a further call comes back to this point and gives End again.
  Token end;
  end.kind = TokenKind::End;
  end.position = n;
  return end;
}

std::vector<Token> tokenize(const QString& sql) {
  Lexer lexer(sql);
  std::vector<Token> tokens;
  do tokens.push_back(lexer.next());
  while (tokens.back().kind != TokenKind::End);
  return tokens;
}

}  // namespace embedded
