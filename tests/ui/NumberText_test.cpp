// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers typed into the panel's boxes and shown in them: the leading
// number, a whole text as a number, half-even rounding and the display.
#include <gtest/gtest.h>

#include <QString>
#include <optional>

#include "platform/RunTimeError.h"
#include "ui/NumberText.h"

namespace number = ui::number;

namespace {

// Checks number parsing, rounding and display with two tables of parameterised cases and a few
// direct tests. Each table row carries an input, its expected result and a name that the suite's
// last argument turns into part of the test's name. Errors are checked by catching RunTimeError
// and comparing its number, with a failure recorded when the call returns normally.
struct LeadingCase {
  const char* name;
  const char* text;
  double value;
};

class LeadingNumber : public testing::TestWithParam<LeadingCase> {};

TEST_P(LeadingNumber, ReadsUpToWhatCannotContinueIt) {
  EXPECT_DOUBLE_EQ(number::LeadingNumber(QString::fromLatin1(GetParam().text)), GetParam().value);
}

// Blanks are skipped even between digits, so " 1 2\t3\n" gives 123, and "7e" gives 7 because no
// digits follow the exponent letter. "&H1F" is 1 * 16 + 15 = 31. Text without a number gives 0,
// not an error.
INSTANTIATE_TEST_SUITE_P(
    Texts, LeadingNumber,
    testing::Values(
        LeadingCase{"plain", "42", 42.0}, LeadingCase{"blanks_anywhere", " 1 2\t3\n", 123.0},
        LeadingCase{"stops_at_letters", "5x", 5.0}, LeadingCase{"one_period", "1.2.3", 1.2},
        LeadingCase{"exponent", "1.5e2x", 150.0}, LeadingCase{"bare_exponent_letter", "7e", 7.0},
        LeadingCase{"sign", "-3", -3.0}, LeadingCase{"hex", "&H1F", 31.0},
        LeadingCase{"octal", "&o17", 15.0}, LeadingCase{"no_number", "abc", 0.0},
        LeadingCase{"empty", "", 0.0}, LeadingCase{"comma_is_no_separator", "99,5", 99.0}),
    [](const testing::TestParamInfo<LeadingCase>& c) { return std::string(c.param.name); });

struct WholeCase {
  const char* name;
  const char* text;
  char separator;
  std::optional<double> value;  // nothing: not a number as a whole
};

class WholeTextValue : public testing::TestWithParam<WholeCase> {};

TEST_P(WholeTextValue, TakesTheWholeTextOrRaisesTypeMismatch) {
  const WholeCase& c = GetParam();
  const QString text = QString::fromLatin1(c.text);
  if (c.value) {
    EXPECT_DOUBLE_EQ(number::WholeTextValue(text, QChar::fromLatin1(c.separator)), *c.value);
    return;
  }
  // An exception of another type is not caught here, so GoogleTest reports it as a failure.
  try {
    (void)number::WholeTextValue(text, QChar::fromLatin1(c.separator));
    ADD_FAILURE() << "no error for \"" << c.text << '"';
  } catch (const platform::RunTimeError& e) {
    EXPECT_EQ(e.Number(), platform::kErrTypeMismatch);
  }
}

// Stricter than LeadingNumber: trailing text and empty text raise the error here. "99.5" passes or
// fails depending on the separator given.
INSTANTIATE_TEST_SUITE_P(Texts, WholeTextValue,
                         testing::Values(WholeCase{"plain", " 99.5 ", '.', 99.5},
                                         WholeCase{"user_separator", "99,5", ',', 99.5},
                                         WholeCase{"other_separator", "99.5", ',', std::nullopt},
                                         WholeCase{"trailing_text", "100 bpm", '.', std::nullopt},
                                         WholeCase{"hex", "&HA", '.', 10.0},
                                         WholeCase{"empty", "", '.', std::nullopt},
                                         WholeCase{"sign_only", "-", '.', std::nullopt}),
                         [](const testing::TestParamInfo<WholeCase>& c) {
                           // GoogleTest needs these names to be unique within the suite and made
                           // of letters, digits and underscores.
                           return std::string(c.param.name);
                         });

// 6.5 tells this apart from rounding halves up, which would give 7, and -2.5 from rounding away
// from zero, which would give -3.
TEST(RoundHalfEvenToInt32, HalvesGoToTheEvenNeighbour) {
  EXPECT_EQ(number::RoundHalfEvenToInt32(7.5), 8);
  EXPECT_EQ(number::RoundHalfEvenToInt32(6.5), 6);
  EXPECT_EQ(number::RoundHalfEvenToInt32(-2.5), -2);
  EXPECT_EQ(number::RoundHalfEvenToInt32(2.4999), 2);
}

// 3e9 lies above the int32 maximum of 2147483647.
TEST(RoundHalfEvenToInt32, OutsideTheRangeIsAnOverflow) {
  try {
    (void)number::RoundHalfEvenToInt32(3e9);
    ADD_FAILURE() << "no overflow";
  } catch (const platform::RunTimeError& e) {
    EXPECT_EQ(e.Number(), platform::kErrOverflow);
  }
}

// The divisor is a double, so 120500 / 1000.0 keeps its half; integer division would give 120.
TEST(GeneralNumber, NoTrailingZerosAndTheGivenSeparator) {
  EXPECT_EQ(number::GeneralNumber(120000 / 1000.0, '.'), QStringLiteral("120"));
  EXPECT_EQ(number::GeneralNumber(120500 / 1000.0, ','), QStringLiteral("120,5"));
  EXPECT_EQ(number::GeneralNumber(60001 / 1000.0, '.'), QStringLiteral("60.001"));
}

}  // namespace
