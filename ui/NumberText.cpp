// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/NumberText.h"

#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "platform/RunTimeError.h"

namespace ui::number {

namespace {

bool IsDigit(QChar c) {
  return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Gives -1 for a character that is no digit in `base`: '8' has the value 8, which is not below 8,
// so it ends an octal number but not a hexadecimal one.
int DigitValue(QChar c, int base) {
  int v = -1;
  if (IsDigit(c)) {
    v = c.unicode() - '0';
  } else if (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')) {
    v = c.toLower().unicode() - 'a' + 10;
  }
  return v < base ? v : -1;
}

// Reads &H / &O digits from `pos`; returns false when `s` has no such prefix.
bool ReadRadix(const QString& s, qsizetype& pos, double& value) {
  // Both the ampersand and the letter must be present before `pos` moves, so on false the caller
  // can still read the same text as a decimal number.
  if (pos + 1 >= s.size() || s[pos] != QLatin1Char('&')) return false;
  const QChar kind = s[pos + 1].toUpper();
  const int base = kind == QLatin1Char('H') ? 16 : kind == QLatin1Char('O') ? 8 : 0;
  if (base == 0) return false;
  pos += 2;
  value = 0;
  // Summing in a double keeps long digit runs from wrapping: &HFFFF gives 65535. A bare prefix
  // still returns true with 0; a caller that minds must look at how far `pos` got.
  for (int d; pos < s.size() && (d = DigitValue(s[pos], base)) >= 0; ++pos)
    value = value * base + d;
  return true;
}

// Reads sign, digits, one separator and an exponent from `pos` into a
// C-locale string; returns the number of mantissa digits read.
int ReadDecimal(const QString& s, qsizetype& pos, QChar separator, std::string& out) {
  int digits = 0;
  if (pos < s.size() && (s[pos] == QLatin1Char('+') || s[pos] == QLatin1Char('-'))) {
    out += static_cast<char>(s[pos].unicode());
    ++pos;
  }
  bool seenSeparator = false;
  for (; pos < s.size(); ++pos) {
    if (IsDigit(s[pos])) {
      out += static_cast<char>(s[pos].unicode());
      ++digits;
    } else if (s[pos] == separator && !seenSeparator) {
      out += '.';
      seenSeparator = true;
    } else {
      break;
    }
  }
  // The exponent is read ahead with its own position and taken only if it has a digit. In "12e"
  // `pos` stays on the e, so LeadingNumber yields 12 while WholeTextValue refuses the text.
  if (digits > 0 && pos < s.size() && s[pos].toUpper() == QLatin1Char('E')) {
    qsizetype p = pos + 1;
    std::string exponent = "e";
    if (p < s.size() && (s[p] == QLatin1Char('+') || s[p] == QLatin1Char('-'))) {
      exponent += static_cast<char>(s[p].unicode());
      ++p;
    }
    const qsizetype firstDigit = p;
    while (p < s.size() && IsDigit(s[p])) exponent += static_cast<char>(s[p++].unicode());
    if (p > firstDigit) {
      out += exponent;
      pos = p;
    }
  }
  return digits;
}

// The number as read into `text`, whatever the C library's locale: Qt sets
// it from the user's, and a comma-decimal one would stop strtod at the period.
double ParseCNumber(const std::string& text) {
  double value = 0;
  const char* first = text.data();
  // from_chars accepts a leading minus but not a plus, so the plus is stepped over.
  if (!text.empty() && text.front() == '+') ++first;
  std::from_chars(first, text.data() + text.size(), value);
  return value;
}

[[noreturn]] void TypeMismatch() {
  throw platform::RunTimeError(platform::kErrTypeMismatch, "Quorvane", "Type mismatch");
}

}  // namespace

// The lenient reader: blanks are dropped even between digits and whatever follows the number is
// ignored, so "1 2 3abc" gives 123. The decimal sign is a period in every locale, and text without
// a leading number gives 0.
double LeadingNumber(const QString& text) {
  QString s;
  s.reserve(text.size());
  for (QChar c : text) {
    if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n')) s += c;
  }
  qsizetype pos = 0;
  double value = 0;
  if (ReadRadix(s, pos, value)) return value;
  std::string number;
  if (ReadDecimal(s, pos, QLatin1Char('.'), number) == 0) return 0;
  return ParseCNumber(number);
}

// The strict reader: apart from blanks at the ends, the whole text must be one number, otherwise
// it throws a type mismatch.
double WholeTextValue(const QString& text, QChar decimalSeparator) {
  const QString s = text.trimmed();
  qsizetype pos = 0;
  double value = 0;
  if (ReadRadix(s, pos, value)) {
    // The prefix takes two characters, so `pos > 2` demands at least one digit after it.
    if (pos == s.size() && pos > 2) return value;
    TypeMismatch();
  }
  std::string number;
  if (ReadDecimal(s, pos, decimalSeparator, number) == 0 || pos != s.size()) TypeMismatch();
  return ParseCNumber(number);
}

std::optional<double> GroupedWholeTextValue(const QString& text, QChar decimalSeparator,
                                            QChar groupSeparator) {
  QString s = text.trimmed();
  if (groupSeparator != decimalSeparator && s.contains(groupSeparator)) {
    // Only a proper grouping is taken out: 1 to 3 digits, then groups of
    // exactly three, all before the decimal separator.
    const qsizetype end = s.indexOf(decimalSeparator) >= 0 ? s.indexOf(decimalSeparator) : s.size();
    // With a comma for groups and a period for decimals, "1.234,567" is refused here because its
    // comma follows the period.
    if (s.indexOf(groupSeparator, end) >= 0) return std::nullopt;
    qsizetype start = 0;
    if (start < end && (s[start] == QLatin1Char('+') || s[start] == QLatin1Char('-'))) ++start;
    const QStringList groups = s.mid(start, end - start).split(groupSeparator);
    for (qsizetype i = 0; i < groups.size(); ++i) {
      const QString& g = groups[i];
      const bool digits = std::all_of(g.begin(), g.end(), IsDigit);
      // "1,234.5" splits into "1" and "234" and becomes "1234.5"; "12,34" fails on its two-digit
      // second group. The empty check is needed because all_of is true for an empty group.
      if (!digits || g.isEmpty() || g.size() > 3 || (i > 0 && g.size() != 3)) return std::nullopt;
    }
    s = s.left(start) + groups.join(QString()) + s.mid(end);
  }
  try {
    return WholeTextValue(s, decimalSeparator);
  } catch (const platform::RunTimeError&) {
    return std::nullopt;
  }
}

QChar UserGroupSeparator() {
  const QString separator = QLocale().groupSeparator();
  // A group separator equal to the decimal one could not be told apart, so then, or when the
  // locale has none, the comma or period not used for decimals stands in.
  if (!separator.isEmpty() && separator.front() != UserDecimalSeparator()) {
    return separator.front();
  }
  return UserDecimalSeparator() == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
}

int32_t RoundHalfEvenToInt32(double value) {
  // The program never leaves round-to-nearest, where nearbyint takes a half
  // to the even neighbour.
  const double rounded = std::nearbyint(value);
  // Tested after rounding and written as a negation so that NaN, which fails both comparisons,
  // throws too. 2.5 gives 2 and 3.5 gives 4, while 2147483647.5 rounds up out of range.
  if (!(rounded >= std::numeric_limits<int32_t>::min() &&
        rounded <= std::numeric_limits<int32_t>::max())) {
    throw platform::RunTimeError(platform::kErrOverflow, "Quorvane", "Overflow");
  }
  return static_cast<int32_t>(rounded);
}

QString GeneralNumber(double value, QChar decimalSeparator) {
  const double magnitude = std::fabs(value);
  // Aims at 15 significant digits: 1234.5 has 4 before the point, leaving 11 decimals, and
  // trimming the zeros gives "1234.5". Below 1 the zero before the point counts as a digit,
  // leaving 14 decimals.
  const int integerDigits =
      magnitude >= 1 ? static_cast<int>(std::floor(std::log10(magnitude))) + 1 : 1;
  const int decimals = integerDigits >= 15 ? 0 : 15 - integerDigits;
  QString s = QString::number(value, 'f', decimals);
  // Zeros are cut only behind a point; those ending a whole number such as 1e15 belong to its
  // value.
  if (s.contains(QLatin1Char('.'))) {
    while (s.endsWith(QLatin1Char('0'))) s.chop(1);
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
  }
  // A tiny negative such as -1e-20 prints as zeros with a minus sign, which trimming reduces to
  // "-0".
  if (s == QLatin1String("-0")) s = QStringLiteral("0");
  s.replace(QLatin1Char('.'), decimalSeparator);
  return s;
}

QChar UserDecimalSeparator() {
  const QString separator = QLocale().decimalPoint();
  return separator.isEmpty() ? QLatin1Char('.') : separator.front();
}

}  // namespace ui::number
