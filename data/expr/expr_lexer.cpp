#include "data/expr/expr_lexer.h"

#include <array>

#include "base/text.h"

namespace {

bool IsAsciiLetter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Bytes 129 to 254 may start a symbol, but any byte from 128 up may continue one; digits, '.', '['
// and ']' only continue it, so "T.A[1]" scans as one symbol.
bool StartsSymbol(unsigned char c) {
  return IsAsciiLetter(c) || c == '_' || (c >= 129 && c <= 254);
}
bool ContinuesSymbol(unsigned char c) {
  return IsAsciiLetter(c) || IsDigit(c) || c == '_' || c == '.' || c == '[' || c == ']' || c >= 128;
}

// After these a "-" is the minus operator, not the sign of a number.
bool EndsValue(ExprTokenKind kind) {
  switch (kind) {
    case ExprTokenKind::kSymbol:
    case ExprTokenKind::kName:
    case ExprTokenKind::kString:
    case ExprTokenKind::kNumber:
    case ExprTokenKind::kNull:
    case ExprTokenKind::kTrue:
    case ExprTokenKind::kFalse:
    case ExprTokenKind::kRParen:
      return true;
    default:
      return false;
  }
}

// Keywords match ignoring case, so "and" is kAnd; any other word comes back as kSymbol.
ExprTokenKind KeywordKind(std::string_view word) {
  struct Keyword {
    std::string_view Text;
    ExprTokenKind Kind;
  };
  static constexpr std::array<Keyword, 9> kKeywords{{
      {"AND", ExprTokenKind::kAnd},
      {"OR", ExprTokenKind::kOr},
      {"NOT", ExprTokenKind::kNot},
      {"LIKE", ExprTokenKind::kLike},
      {"IN", ExprTokenKind::kIn},
      {"IS", ExprTokenKind::kIs},
      {"NULL", ExprTokenKind::kNull},
      {"TRUE", ExprTokenKind::kTrue},
      {"FALSE", ExprTokenKind::kFalse},
  }};
  for (const Keyword& k : kKeywords) {
    if (SameText(word, k.Text)) return k.Kind;
  }
  return ExprTokenKind::kSymbol;
}

// Skips blanks and comments; an unterminated comment runs to the end.
std::size_t SkipBlanks(std::string_view text, std::size_t pos) {
  while (pos < text.size()) {
    const char c = text[pos];
    if (IsBlank(c)) {
      ++pos;
    } else if (c == '/' && pos + 1 < text.size() && text[pos + 1] == '*') {
      const std::size_t close = text.find("*/", pos + 2);
      pos = close == std::string_view::npos ? text.size() : close + 2;
    } else {
      break;
    }
  }
  return pos;
}

}  // namespace

ExprToken ScanExprToken(std::string_view text, std::size_t pos, ExprTokenKind previous,
                        char decimalSeparator) {
  // When only blanks or comments remain, the token is returned with Start at the end of the text
  // and its default kind and length.
  pos = SkipBlanks(text, pos);
  ExprToken token;
  token.Start = pos;
  if (pos >= text.size()) return token;
  const std::size_t n = text.size();
  const auto c = static_cast<unsigned char>(text[pos]);
  // Sets the kind and the length from `pos` to `end`, and returns a copy of the token.
  auto make = [&](ExprTokenKind kind, std::size_t end) {
    token.Kind = kind;
    token.Length = end - pos;
    return token;
  };

  if (StartsSymbol(c)) {
    std::size_t end = pos + 1;
    while (end < n && ContinuesSymbol(static_cast<unsigned char>(text[end]))) ++end;
    return make(KeywordKind(text.substr(pos, end - pos)), end);
  }
  // A bracketed name runs to the first ']', brackets included; without one, the rest of the text
  // becomes an unterminated name.
  if (c == '[') {
    const std::size_t close = text.find(']', pos + 1);
    if (close == std::string_view::npos) return make(ExprTokenKind::kUnterminatedName, n);
    return make(ExprTokenKind::kName, close + 1);
  }
  if (c == '\'') {
    std::size_t end = pos + 1;
    while (end < n) {
      if (text[end] == '\'') {
        // In 'It''s' the doubled quote is stepped over as a pair, so the string ends only at a
        // lone quote; with no lone quote the rest of the text is an unterminated string.
        if (end + 1 < n && text[end + 1] == '\'') {
          end += 2;
          continue;
        }
        return make(ExprTokenKind::kString, end + 1);
      }
      ++end;
    }
    return make(ExprTokenKind::kUnterminatedString, n);
  }
  // A '-' after a symbol, name, literal or ')' is the operator; anywhere else, such as at the
  // start or after '(' or '=', it begins a number. Digits, signs, E, e and the decimal separator
  // all continue the number, so "1E-5" is one token.
  if (IsDigit(c) || (c == '-' && !EndsValue(previous))) {
    std::size_t end = pos + 1;
    while (end < n) {
      const auto d = static_cast<unsigned char>(text[end]);
      if (d == static_cast<unsigned char>(decimalSeparator)) {
        // "IN (1, 2)" under a comma separator: the comma before a blank separates list items.
        if (d == ',' && (end + 1 >= n || IsBlank(text[end + 1]))) break;
        // A comma followed by a non-blank, as in "1,5", stays part of the number.
        ++end;
      } else if (IsDigit(d) || d == '+' || d == '-' || d == 'E' || d == 'e') {
        ++end;
      } else {
        break;
      }
    }
    return make(ExprTokenKind::kNumber, end);
  }
  // At the end of the text `next` is '\0', so the two-character operators never read past it.
  const char next = pos + 1 < n ? text[pos + 1] : '\0';
  switch (c) {
    case '=':
      return make(ExprTokenKind::kEq, pos + 1);
    case '<':
      if (next == '>') return make(ExprTokenKind::kNe, pos + 2);
      if (next == '=') return make(ExprTokenKind::kLe, pos + 2);
      return make(ExprTokenKind::kLt, pos + 1);
    case '>':
      if (next == '=') return make(ExprTokenKind::kGe, pos + 2);
      return make(ExprTokenKind::kGt, pos + 1);
    case '+':
      return make(ExprTokenKind::kPlus, pos + 1);
    case '-':
      return make(ExprTokenKind::kMinus, pos + 1);
    case '*':
      return make(ExprTokenKind::kStar, pos + 1);
    case '/':
      return make(ExprTokenKind::kSlash, pos + 1);
    case '(':
      return make(ExprTokenKind::kLParen, pos + 1);
    case ')':
      return make(ExprTokenKind::kRParen, pos + 1);
    case ',':
      return make(ExprTokenKind::kComma, pos + 1);
    // Any other byte becomes a one-byte invalid-character token, so the next call starts after it.
    default:
      return make(ExprTokenKind::kInvalidChar, pos + 1);
  }
}

// Drops the surrounding quotes and turns each doubled quote into one, stopping once the value
// holds `maxChars` characters; 'It''s' gives It's.
std::string StringLiteralValue(std::string_view literal, std::size_t maxChars) {
  std::string value;
  const std::string_view body = literal.substr(1, literal.size() - 2);
  for (std::size_t i = 0; i < body.size() && value.size() < maxChars; ++i) {
    value.push_back(body[i]);
    if (body[i] == '\'') ++i;  // the second quote of a doubled pair
  }
  return value;
}
