/*
 * Checks the text helpers: reading a leading whole number with clamping and full-width forms,
 * splitting and replacing, searching, the digit test, number formatting that ignores the locale,
 * trimming blanks, and converting between UTF-8 and GBK. The parameterized suites pair an input
 * with its expected output, and each pair type has a printer so that gtest names a failing case by
 * its input text rather than by raw bytes. A test needs nothing from another test, and the comma
 * locale is the only state one of them sets.
 */
#include "platform/text.h"

#include "tests/support/comma_locale.h"

#include <gtest/gtest.h>

#include <ostream>

#include <climits>

namespace k3 {
namespace {

// One input for textToInt and the 32-bit value it must return.
struct IntCase {
    const char* text;
    int32_t value;
};

std::ostream& operator<<(std::ostream& out, const IntCase& c) { return out << '"' << c.text << '"'; }

class TextToIntTest : public ::testing::TestWithParam<IntCase> {};

TEST_P(TextToIntTest, ReadsLeadingNumber) { EXPECT_EQ(textToInt(GetParam().text), GetParam().value); }

// From these cases, textToInt skips leading ASCII blanks and the full-width space. It takes one
// sign, ASCII or full-width, with no blank after it, so "- 5" gives 0. It then reads ASCII or
// full-width digits up to the first other byte and gives 0 when no digit comes. It clamps rather
// than wraps: "2147483648" is one past the maximum and yields INT32_MAX. A cut-off multibyte tail
// after digits keeps the digits, as "3\xef\xbc" gives 3.
INSTANTIATE_TEST_SUITE_P(Texts, TextToIntTest,
                         ::testing::Values(IntCase{"１２", 12}, IntCase{" -3x", -3}, IntCase{"abc", 0},
                                           IntCase{"", 0}, IntCase{"42", 42}, IntCase{"\t\r\n 7", 7},
                                           IntCase{"+9", 9}, IntCase{"-", 0}, IntCase{"- 5", 0},
                                           IntCase{"１２ab３", 12}, IntCase{"－５", -5}, IntCase{"　８", 8},
                                           IntCase{"2147483647", INT32_MAX}, IntCase{"2147483648", INT32_MAX},
                                           IntCase{"-2147483648", INT32_MIN},
                                           IntCase{"-99999999999999999999", INT32_MIN},
                                           IntCase{"99999999999999999999999", INT32_MAX}, IntCase{"007", 7},
                                           IntCase{"\xff\xfe"
                                                   "12",
                                                   0},
                                           IntCase{"x\xef\xbc", 0}, IntCase{"3\xef\xbc", 3}));

// The 64-bit reader clamps the same way; the 11-digit period numbers do not fit in 32 bits.
TEST(TextToInt64Test, ReadsPeriodNumbers) {
    EXPECT_EQ(textToInt64("20261210045"), 20261210045LL);
    EXPECT_EQ(textToInt64("99999999999999999999"), INT64_MAX);
    EXPECT_EQ(textToInt64("-9223372036854775808"), INT64_MIN);
}

// One input text, its separator, and the pieces splitText must return in order.
struct SplitCase {
    const char* text;
    const char* separator;
    std::vector<std::string> pieces;
};

std::ostream& operator<<(std::ostream& out, const SplitCase& c) { return out << '"' << c.text << '"'; }

class SplitTextTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTextTest, KeepsInnerEmptyPiecesAndDropsTrailingOne) {
    EXPECT_EQ(splitText(GetParam().text, GetParam().separator), GetParam().pieces);
}

// An empty text gives no pieces at all. Only one trailing empty piece is dropped, so "," gives one
// empty piece and ",," gives two. An empty separator leaves the text whole. Separators may be
// several bytes long, and UTF-8 text passes through byte for byte.
INSTANTIATE_TEST_SUITE_P(Texts, SplitTextTest,
                         ::testing::Values(SplitCase{"", ",", {}}, SplitCase{"1,3,5", ",", {"1", "3", "5"}},
                                           SplitCase{"1,,5", ",", {"1", "", "5"}},
                                           SplitCase{"1,3,", ",", {"1", "3"}}, SplitCase{",", ",", {""}},
                                           SplitCase{",,", ",", {"", ""}}, SplitCase{",1", ",", {"", "1"}},
                                           SplitCase{"a| |b| |", "| |", {"a", "b"}},
                                           SplitCase{"abc", "", {"abc"}},
                                           SplitCase{"a|+|b|+||+|c", "|+|", {"a", "b", "", "c"}},
                                           SplitCase{"中,文", ",", {"中", "文"}}));

// "aaa" with "a" replaced by "aa" gives six letters, because the scan resumes after each inserted
// text and never meets the new "a"s. An empty needle leaves the text as it is, with no endless
// insertion.
TEST(ReplaceAllTest, ReplacesEveryOccurrenceWithoutRescanning) {
    EXPECT_EQ(replaceAll("a-b-c", "-", "+"), "a+b+c");
    EXPECT_EQ(replaceAll("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(replaceAll("abab", "ab", ""), "");
    EXPECT_EQ(replaceAll("abc", "", "x"), "abc");
    EXPECT_EQ(replaceAll("计划计划", "计划", "中"), "中中");
}

// An empty needle is not found even in an empty text.
TEST(ContainsTextTest, EmptyNeedleOccursNowhere) {
    EXPECT_TRUE(containsText("前三直选10-50注", "注"));
    EXPECT_FALSE(containsText("独胆定1码", "注"));
    EXPECT_FALSE(containsText("abc", ""));
    EXPECT_FALSE(containsText("", ""));
}

// The text must hold at least one character, and every character must be 0 to 9; a sign or a blank
// fails.
TEST(IsDecimalDigitsTest, AcceptsOnlyAsciiDigits) {
    EXPECT_TRUE(isDecimalDigits("0"));
    EXPECT_TRUE(isDecimalDigits("20261213001"));
    EXPECT_FALSE(isDecimalDigits(""));
    EXPECT_FALSE(isDecimalDigits("12a"));
    EXPECT_FALSE(isDecimalDigits(" 12"));
    EXPECT_FALSE(isDecimalDigits("-1"));
    EXPECT_FALSE(isDecimalDigits("\xEF\xBC\x91"));  // a full-width 1
}

// 100/3 shows the limit: 2 digits before the point and 11 after make 13. Trailing zeros and a bare
// point are dropped, and a large value switches to exponent form.
TEST(FormatDoubleTest, UsesThirteenSignificantDigits) {
    EXPECT_EQ(formatDouble(60.0), "60");
    EXPECT_EQ(formatDouble(100.0 / 3.0), "33.33333333333");
    EXPECT_EQ(formatDouble(12.5), "12.5");
    EXPECT_EQ(formatDouble(0.0), "0");
    EXPECT_EQ(formatDouble(1e20), "1e+20");
}

struct FormattedDouble {
    double value;
    const char* text;
};

// Prints the expected text, so a failing case is named by it.
void PrintTo(const FormattedDouble& c, std::ostream* out) { *out << c.text; }

// Under a locale that writes "0,5" the texts stay those of the "C" locale.
class FormatDoubleUnderCommaLocaleTest : public ::testing::TestWithParam<FormattedDouble> {};

// Stops the case when the comma locale could not be set, since the check would otherwise run under
// the usual locale and prove nothing.
TEST_P(FormatDoubleUnderCommaLocaleTest, KeepsThePoint) {
    const test::CommaNumericLocale locale;
    ASSERT_TRUE(locale.active()) << locale.error();
    EXPECT_EQ(formatDouble(GetParam().value), GetParam().text);
}

// 1234567890123.4 has 14 significant digits, so the 13-digit limit drops the ".4". 1.5e-07 shows
// the two-digit exponent.
INSTANTIATE_TEST_SUITE_P(Values, FormatDoubleUnderCommaLocaleTest,
                         ::testing::Values(FormattedDouble{33.33, "33.33"}, FormattedDouble{85.71, "85.71"},
                                           FormattedDouble{100.0 / 3.0, "33.33333333333"},
                                           FormattedDouble{30.5, "30.5"}, FormattedDouble{-0.25, "-0.25"},
                                           FormattedDouble{60.0, "60"}, FormattedDouble{1e20, "1e+20"},
                                           FormattedDouble{1.5e-7, "1.5e-07"},
                                           FormattedDouble{1234567890123.4, "1234567890123"}));

// One input for trimBlanks and the text expected after trimming.
struct TrimCase {
    const char* text;
    const char* trimmed;
};

void PrintTo(const TrimCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class TrimBlanksTest : public ::testing::TestWithParam<TrimCase> {};

TEST_P(TrimBlanksTest, DropsBlanksAndLineBreaksAtBothEnds) {
    EXPECT_EQ(trimBlanks(GetParam().text), GetParam().trimmed);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TrimBlanksTest,
    ::testing::Values(TrimCase{"20261210045", "20261210045"}, TrimCase{"20261210045\n", "20261210045"},
                      TrimCase{"20261210045\r\n", "20261210045"}, TrimCase{" \t045 ", "045"},
                      TrimCase{"2026-12-10 08:30", "2026-12-10 08:30"}, TrimCase{" \r\n\t ", ""},
                      TrimCase{"", ""}, TrimCase{"\u3000045", "\u3000045"}));

// The ASCII ".ini" passes unchanged both ways, and converting back gives the original UTF-8
// exactly.
TEST(EncodingTest, RoundTripsChineseThroughGbk) {
    const auto gbk = utf8ToGbk("配置.ini");
    ASSERT_TRUE(gbk.has_value());
    EXPECT_EQ(*gbk, "\xC5\xE4\xD6\xC3.ini");
    EXPECT_EQ(gbkToUtf8(*gbk), std::optional<std::string>("配置.ini"));
}

// A failure gives an empty optional, never a partly converted text, while empty input converts to
// an empty text.
TEST(EncodingTest, RejectsInvalidInput) {
    EXPECT_FALSE(utf8ToGbk("\xE4\xB8").has_value());          // truncated UTF-8
    EXPECT_FALSE(utf8ToGbk("\xC0\x80").has_value());          // overlong
    EXPECT_FALSE(utf8ToGbk("\xF0\x9F\x98\x80").has_value());  // no GBK form
    EXPECT_FALSE(gbkToUtf8("\xC5").has_value());              // truncated GBK
    EXPECT_FALSE(gbkToUtf8("\x81\x20").has_value());          // lead byte without a trail byte
    EXPECT_FALSE(gbkToUtf8("\xFF\xFF").has_value());
    EXPECT_EQ(utf8ToGbk(""), std::optional<std::string>(""));
}

// Empty input counts as valid, as does multibyte Chinese text; a continuation byte with no lead
// byte before it fails.
TEST(EncodingTest, ValidatesUtf8) {
    EXPECT_TRUE(isValidUtf8("吉林快三"));
    EXPECT_TRUE(isValidUtf8(""));
    EXPECT_FALSE(isValidUtf8("\xED\xA0\x80"));  // surrogate
    EXPECT_FALSE(isValidUtf8("\xF4\x90\x80\x80"));
    EXPECT_FALSE(isValidUtf8("ab\x80"));
}

}  // namespace
}  // namespace k3
