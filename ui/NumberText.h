// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Numbers typed into the panel's boxes and numbers shown in them.

#include <QChar>
#include <QString>
#include <cstdint>
#include <optional>

namespace ui::number {

// The leading number of `text`: blanks, tabs and line feeds are ignored
// wherever they stand; then a sign, decimal digits with at most one period
// and an exponent, or &H / &O followed by hexadecimal / octal digits, are read
// up to the first character that cannot continue the number. A text that
// does not begin with a number reads as 0. Never fails.
[[nodiscard]] double LeadingNumber(const QString& text);

// The whole of `text` as a number, with `decimalSeparator` as the decimal
// separator and blanks allowed before and after. Raises a RunTimeError
// (type mismatch) when the text is not a number as a whole.
[[nodiscard]] double WholeTextValue(const QString& text, QChar decimalSeparator);

// Like WholeTextValue, but digits before the decimal separator may also be
// grouped in threes by `groupSeparator` ("10,000", as the beats label writes
// it); "3,5" or "1,00" are no grouping. Nothing when the text is not such a
// number as a whole.
[[nodiscard]] std::optional<double> GroupedWholeTextValue(const QString& text,
                                                          QChar decimalSeparator,
                                                          QChar groupSeparator);

// The user's digit-group separator; "," where the decimal separator is not.
[[nodiscard]] QChar UserGroupSeparator();

// `value` rounded to the nearest integer, a half to the even neighbour.
// Raises a RunTimeError (overflow) outside the 32-bit range.
[[nodiscard]] int32_t RoundHalfEvenToInt32(double value);

// `value` as a general number: up to 15 significant digits, no exponent, no
// trailing zeros, no separator when whole, `decimalSeparator` otherwise.
[[nodiscard]] QString GeneralNumber(double value, QChar decimalSeparator);

// The user's decimal separator.
[[nodiscard]] QChar UserDecimalSeparator();

}  // namespace ui::number
