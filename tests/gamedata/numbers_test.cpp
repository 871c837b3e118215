// Number conversion without the locale: rounding, parsing and the general real form.
#include "gamedata/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "gamedata/errors.h"

using namespace qv;

// Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, and -2.5 gives -2. Values just
// off a half round the usual way. 1e300 comes back unchanged, which shows the result is a double
// with no pass through an integer.
TEST(Numbers, RoundsHalvesToEven) {
  const struct {
    double in, out;
  } cases[] = {{0.5, 0},   {1.5, 2},       {2.5, 2},       {3.5, 4},   {-0.5, 0},     {-1.5, -2},
               {-2.5, -2}, {2.4999999, 2}, {2.5000001, 3}, {-2.6, -3}, {1e300, 1e300}};
  for (const auto& c : cases) EXPECT_EQ(roundhalfeven(c.in), c.out) << c.in;
}

// Rounding happens before the range check: 2147483647.4 rounds to the int maximum and passes.
// 2147483647.5 is an exact half whose even neighbour is 2147483648, one past the maximum, so it
// throws.
TEST(Numbers, IntegerConversionRefusesWhatNoIntegerHolds) {
  EXPECT_EQ(roundtoint(2147483647.4), 2147483647);
  EXPECT_EQ(roundtoint(-2147483648.0), -2147483647 - 1);
  EXPECT_EQ(trunctoint(-7.9), -7);
  EXPECT_THROW(roundtoint(2147483647.5), ConvertError);  // rounds up past the range
  // Infinity and NaN are refused by both conversions, like values past either end of the 32-bit
  // range. trunctoint cuts toward zero, so -7.9 gives -7.
  const double bad[] = {2147483648.0, -2147483649.0, 3e9, std::numeric_limits<double>::infinity(),
                        std::nan("")};
  for (double v : bad) {
    EXPECT_THROW(roundtoint(v), ConvertError) << v;
    EXPECT_THROW(trunctoint(v), ConvertError) << v;
  }
}

// Leading blanks and a sign are allowed, and "$" or "0x" marks hexadecimal. Eight hex digits are
// read as a 32-bit pattern, so "$FFFFFFFF" gives -1.
TEST(Numbers, ReadsIntegers) {
  const struct {
    const char* in;
    int out;
  } good[] = {{"0", 0},
              {"42", 42},
              {"-17", -17},
              {"+5", 5},
              {"  12", 12},
              {"007", 7},
              {"$1F", 31},
              {"0x10", 16},
              {"-$10", -16},
              {"$FFFFFFFF", -1},
              {"2147483647", 2147483647},
              {"-2147483648", -2147483647 - 1}};
  for (const auto& c : good) EXPECT_EQ(strtoint(c.in), c.out) << c.in;
  // A trailing blank, a decimal point, an exponent, a ninth hex digit or any value beyond the int
  // range is refused.
  const char* bad[] = {
      "",    " ",          "-",           "12 ", "1.0",        "1e3", "abc",
      "12a", "2147483648", "-2147483649", "$",   "$1FFFFFFFF", "--1", "99999999999999999999"};
  for (const char* s : bad) EXPECT_THROW(strtoint(s), ConvertError) << s;
}

// Unlike strtoint, blanks are allowed on both sides, and a point may lead or trail the digits.
// Hex, inf, nan, a comma as decimal mark and a value that overflows a double (1e400) are refused.
TEST(Numbers, ReadsReals) {
  const struct {
    const char* in;
    double out;
  } good[] = {{"2.5", 2.5}, {"-0.25", -0.25}, {"+3", 3},         {".5", 0.5},
              {"5.", 5},    {" 1e3 ", 1000},  {"1.5E-2", 0.015}, {"-2e+2", -200}};
  for (const auto& c : good) EXPECT_DOUBLE_EQ(strtoreal(c.in), c.out) << c.in;
  const char* bad[] = {"",      ".",    "-",   "2,5", "1e",    "1e+", "abc",
                       "1.2.3", "0x10", "inf", "nan", "1e400", "5-"};
  for (const char* s : bad) EXPECT_THROW(strtoreal(s), ConvertError) << s;
}

// At most 15 significant digits are written, so 0.1 + 0.2 prints as 0.3. The exponent form with
// "E" appears once the decimal exponent reaches 15 or falls below -4: 123456789012345 stays plain,
// but 1e15 becomes "1E15", and 0.00001 becomes "1E-5". Negative zero prints as "0".
TEST(Numbers, WritesTheGeneralRealForm) {
  const struct {
    double in;
    const char* out;
  } cases[] = {{2.5, "2.5"},
               {3.0, "3"},
               {0.1 + 0.2, "0.3"},
               {-0.0, "0"},
               {-12.75, "-12.75"},
               {1e20, "1E20"},
               {1.5e-7, "1.5E-7"},
               {0.0001, "0.0001"},
               {0.00001, "1E-5"},
               {123456789012345.0, "123456789012345"},
               {1e15, "1E15"},
               {1234567890123456.0, "1.23456789012346E15"},
               {1.0 / 3, "0.333333333333333"},
               {100, "100"},
               {std::numeric_limits<double>::infinity(), "INF"}};
  for (const auto& c : cases) EXPECT_EQ(realtostr(c.in), c.out) << c.out;
  // inttostr takes values beyond the int range; here -9000000000 comes back whole.
  EXPECT_EQ(inttostr(-9000000000LL), "-9000000000");
}
