/*
 * Turns decimal text and doubles into DecimalNumber values and rounds them; a DecimalNumber is a
 * sign, a digit string and a power-of-ten exponent, with value = digits × 10^exponent.
 * ParseDecimal reads text, and ShortestDecimal passes std::to_chars scientific output through it.
 * Both end in CanonicaliseDecimal, so leading and trailing zeros are gone and zero has no digits.
 * RoundDecimal and IntegerDigitCount rely on that form.
 */
#include "base/decimal_text.h"

#include <charconv>
#include <cstdlib>

#include "base/text.h"

// Folds trailing zeros into the exponent: digits "08000" with exponent -4 become "8" with exponent
// -1, still 0.8. An empty result is zero, forced positive with exponent 0, so "-0" equals "0".
void CanonicaliseDecimal(DecimalNumber& n) {
  size_t lead = 0;
  while (lead < n.digits.size() && n.digits[lead] == '0') ++lead;
  n.digits.erase(0, lead);
  while (!n.digits.empty() && n.digits.back() == '0') {
    n.digits.pop_back();
    ++n.exponent;
  }
  if (n.digits.empty()) {
    n.negative = false;
    n.exponent = 0;
  }
}

bool ParseDecimal(std::string_view text, char decimalSeparator, bool allowExponent,
                  DecimalNumber& out) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n && IsBlank(text[i])) ++i;
  DecimalNumber r;
  if (i < n && (text[i] == '+' || text[i] == '-')) r.negative = text[i++] == '-';
  bool any_digit = false;
  bool seen_separator = false;
  int fraction_digits = 0;
  for (; i < n; ++i) {
    const char c = text[i];
    if (IsDigit(c)) {
      any_digit = true;
      // Leading zeros are not stored, but a skipped fraction zero still counts below: "0.05" gives
      // digits "5", fraction_digits 2, exponent -2.
      if (!(r.digits.empty() && c == '0')) r.digits += c;
      if (seen_separator) ++fraction_digits;
    } else if (c == decimalSeparator && !seen_separator) {
      seen_separator = true;
    } else {
      break;
    }
  }
  if (!any_digit) return false;
  int exponent = 0;
  if (allowExponent && i < n && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool exp_negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) exp_negative = text[i++] == '-';
    int exp_digits = 0;
    while (i < n && IsDigit(text[i])) {
      // At most four exponent digits keep the int far from overflow; a fifth rejects the text.
      if (++exp_digits > 4) return false;
      exponent = exponent * 10 + (text[i++] - '0');
    }
    if (exp_digits == 0) return false;
    if (exp_negative) exponent = -exponent;
  }
  while (i < n && IsBlank(text[i])) ++i;
  // Anything but blanks after the number rejects the whole text.
  if (i != n) return false;
  // Leading zeros of the fraction were skipped above but still count as decimal places.
  r.exponent = exponent - fraction_digits;
  CanonicaliseDecimal(r);
  out = std::move(r);
  return true;
}

DecimalNumber ShortestDecimal(double value) {
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  DecimalNumber r;
  // to_chars writes forms such as "1e-01" for 0.1, giving digits "1" and exponent -1. The parse
  // result is not checked; on failure r stays default-constructed.
  ParseDecimal(std::string_view(buf, static_cast<size_t>(res.ptr - buf)), '.', true, r);
  return r;
}

// Rounds to a multiple of 10^minExponent, halves away from zero, leaving the sign alone. For
// example, "125" at exponent -2 (1.25) with minExponent -1 drops one digit; the dropped '5' rounds
// up to "13", which is 1.3.
void RoundDecimal(DecimalNumber& number, int minExponent) {
  if (number.digits.empty() || number.exponent >= minExponent) return;
  const int drop = minExponent - number.exponent;
  const int keep = static_cast<int>(number.digits.size()) - drop;
  // When keep < 0, every digit lies below the first dropped place, so the value is under half a
  // unit and becomes zero.
  if (keep < 0) {
    number = DecimalNumber{};
    return;
  }
  const bool round_up = number.digits[static_cast<size_t>(keep)] >= '5';
  std::string kept = number.digits.substr(0, static_cast<size_t>(keep));
  if (round_up) {
    int k = keep - 1;
    while (k >= 0 && kept[static_cast<size_t>(k)] == '9') kept[static_cast<size_t>(k--)] = '0';
    // When the carry runs off the front, a '1' is prepended: "995" at -3 rounded to -2 gives
    // "100", which canonicalises to 1. With keep 0, 0.6 rounded to exponent 0 gives "1".
    if (k < 0)
      kept.insert(kept.begin(), '1');
    else
      ++kept[static_cast<size_t>(k)];
  }
  number.digits = std::move(kept);
  number.exponent = minExponent;
  CanonicaliseDecimal(number);
}

// Digit count plus exponent: 1.25 ("125", -2) gives 1, and 0.05 ("5", -2) gives -1, clamped to 0.
int IntegerDigitCount(const DecimalNumber& number) {
  const int n = static_cast<int>(number.digits.size()) + number.exponent;
  return n > 0 ? n : 0;
}
