#include "core/number_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <random>
#include <string>
#include <string_view>

namespace zarn {
namespace {

struct ParseCase {
    const char* text;
    bool ok;
    double value;
};

TEST(NumberText, ParseAcceptsOnlyAWholeNumber) {
    const ParseCase cases[] = {
        {"1.23456", true, 1.23456},
        {"  -2.5", true, -2.5},
        {"+7", true, 7.0},
        {"1.", true, 1.0},
        {".5", true, 0.5},
        {"1e3", true, 1000.0},
        {"-2.5E-2", true, -0.025},
        {"12 ", false, 0},
        {"12abc", false, 0},
        {"abc", false, 0},
        {"", false, 0},
        {" ", false, 0},
        {".", false, 0},
        {"-", false, 0},
        {"1e", false, 0},
        {"1e+", false, 0},
        {"0x10", false, 0},
        {"inf", false, 0},
        {"nan", false, 0},
        {"1,5", false, 0},
        {"1e999", false, 0},
        {"--1", false, 0},
        {"1..2", false, 0},
    };
    for (const auto& c : cases) {
        const auto v = ParseNumber(c.text);
        EXPECT_EQ(v.has_value(), c.ok) << '"' << c.text << '"';
        if (v && c.ok) {
            EXPECT_DOUBLE_EQ(*v, c.value) << c.text;
        }
    }
}

TEST(NumberText, FileValuesMayHaveBlanksAround) {
    EXPECT_EQ(ParseNumberTrimmed(" 12.5 \r"), 12.5);
    EXPECT_FALSE(ParseNumberTrimmed("12.5 x"));
    EXPECT_EQ(ParseInt32Trimmed(" -42 "), -42);
    EXPECT_EQ(ParseInt32Trimmed("2147483647"), 2147483647);
    EXPECT_EQ(ParseInt32Trimmed("-2147483648"), INT32_MIN);
    for (const char* bad : {"2147483648", "-2147483649", "99999999999999999999", "1.0", "", "-", "1 2"})
        EXPECT_FALSE(ParseInt32Trimmed(bad)) << bad;
}

TEST(NumberText, RoundsHalvesToEven) {
    const std::pair<double, int32_t> cases[] = {{2.5, 2},   {3.5, 4},  {2.6, 3},  {-2.5, -2},
                                                {-3.5, -4}, {0.49, 0}, {-0.5, 0}, {1e9 + 0.5, 1000000000}};
    for (const auto& [in, out] : cases) EXPECT_EQ(RoundToInt32(in), out) << in;
    EXPECT_FALSE(RoundToInt32(2147483647.6));
    EXPECT_FALSE(RoundToInt32(-2147483649.0));
    EXPECT_FALSE(RoundToInt32(std::nan("")));
}

TEST(NumberText, FormatsFixedPoint) {
    EXPECT_EQ(FormatFixed(1.23456, 3), "1.235");
    EXPECT_EQ(FormatFixed(0.98425, 6), "0.984250");
    EXPECT_EQ(FormatFixed(125.0, 6), "125.000000");
    EXPECT_EQ(FormatFixed(-1111111.0, 3), "-1111111.000");
    EXPECT_EQ(FormatFixed(2.0, 0), "2");
    EXPECT_EQ(FormatFixed(-0.0001, 3), "0.000");
    // Too wide for the box: still a text that reads back as the same number.
    const std::string wide = FormatFixed(1.5e40, 3);
    EXPECT_LE(wide.size(), MaxNumberTextLength);
    EXPECT_EQ(ParseNumber(wide), 1.5e40);
}

TEST(NumberText, RealEntryKeepsTheFullValueAndShowsTheDecimals) {
    const RealEntry e = ReadRealEntry("1.23456", 3);
    EXPECT_TRUE(e.ok);
    EXPECT_EQ(e.value, 1.23456);
    EXPECT_EQ(e.text, "1.235");
    const RealEntry bad = ReadRealEntry("abc", 3);
    EXPECT_EQ(bad.value, -1111111.0);
    EXPECT_EQ(bad.text, "error");
    // Reading the box again after it shows "error" fails the same way.
    EXPECT_EQ(ReadRealEntry(bad.text, 3).value, -1111111.0);
}

TEST(NumberText, IntEntryRoundsAndRewrites) {
    EXPECT_EQ(ReadIntEntry("2.5").value, 2);
    EXPECT_EQ(ReadIntEntry("3.5").value, 4);
    const IntEntry e = ReadIntEntry("2.6");
    EXPECT_EQ(e.value, 3);
    EXPECT_EQ(e.text, "3");
    for (const char* bad : {"x", "", "3e10", "1 "}) {
        const IntEntry b = ReadIntEntry(bad);
        EXPECT_EQ(b.value, -1111111) << bad;
        EXPECT_EQ(b.text, "error") << bad;
    }
}

TEST(NumberText, DecimalsInsideLinesTakeOneSignAndNoExponent) {
    const ParseCase cases[] = {
        {"12", true, 12.0},
        {"-.5", true, -0.5},
        {"+12", true, 12.0},
        {"3.", true, 3.0},
        {"-0.125", true, -0.125},
        {"+-5", false, 0},
        {"-+5", false, 0},
        {"--5", false, 0},
        {"5-", false, 0},
        {"1.2.3", false, 0},
        {"1e5", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {".", false, 0},
        {" 5", false, 0},
        {"0x10", false, 0},
        // Exact to the last bit, short or long: leading zeros, 15 and 17 significant digits,
        // more decimals than a power of ten a double holds exactly.
        {"0.1", true, 0.1},
        {"-0.0001", true, -0.0001},
        {"00000000000000000012.5", true, 12.5},
        {"123456789012345", true, 123456789012345.0},
        {"1234567890.1234567", true, 1234567890.1234567},
        {"0.0000000000000000000000123", true, 0.0000000000000000000000123},
        {"9007199254740992", true, 9007199254740992.0},  // 2^53, the last whole number taken directly
        {"9007199254740993", true, 9007199254740992.0},  // one past it rounds to even
        {"18446744073709551617.5", true, 18446744073709551617.5},  // past what 64 bits hold
    };
    for (const auto& c : cases) {
        const auto v = ParseDecimal(c.text);
        EXPECT_EQ(v.has_value(), c.ok) << '"' << c.text << '"';
        if (v && c.ok) {
            EXPECT_EQ(*v, c.value) << c.text;
        }
    }
}

// Both parsers convert plain decimals by their digits where that is exact; the result must be the
// full conversion's to the last bit, for any spelling a drawing may hold.
TEST(NumberText, ShortDecimalsConvertExactlyAsTheFullConversion) {
    std::mt19937_64 rng(11);
    std::uniform_int_distribution<int> length(1, 19), point(-1, 19), digit(0, 9), sign(0, 2);
    for (int i = 0; i < 200000; ++i) {
        std::string text;
        const int s = sign(rng);
        if (s == 1)
            text += '-';
        else if (s == 2)
            text += '+';
        const int n = length(rng), at = point(rng);
        for (int k = 0; k < n; ++k) {
            if (k == at)
                text += '.';
            text += static_cast<char>('0' + digit(rng));
        }
        const std::string_view unsigned_text = std::string_view(text).substr(s == 0 ? 0 : 1);
        double expected = 0.0;
        std::from_chars(unsigned_text.data(), unsigned_text.data() + unsigned_text.size(), expected);
        if (s == 1)
            expected = -expected;
        const auto decimal = ParseDecimal(text);
        const auto number = ParseNumber(text);
        ASSERT_TRUE(decimal && number) << text;
        ASSERT_EQ(std::bit_cast<uint64_t>(*decimal), std::bit_cast<uint64_t>(expected)) << text;
        ASSERT_EQ(std::bit_cast<uint64_t>(*number), std::bit_cast<uint64_t>(expected)) << text;
    }
}

// The one-pass reading of a word's number gives what scanning and then converting gives: the same
// value to the bit, the same refusals and the same place to go on from.
TEST(NumberText, WordNumbersReadInOnePassAsScannedThenConverted) {
    std::mt19937_64 rng(5);
    const std::string alphabet = "0123456789000.+- X";
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1), length(0, 24);
    for (int i = 0; i < 300000; ++i) {
        std::string line = "G";
        const std::size_t n = length(rng);
        for (std::size_t k = 0; k < n; ++k) line += alphabet[pick(rng) % (i % 3 == 0 ? alphabet.size() : 13)];
        for (std::size_t start = 0; start <= line.size(); ++start) {
            std::size_t scanned = start, read = start;
            std::string s1, s2;
            const auto expected = ParseDecimal(ScanWordNumber(line, scanned, s1));
            const auto got = ReadWordNumber(line, read, s2);
            ASSERT_EQ(got.has_value(), expected.has_value()) << '"' << line << "\" from " << start;
            if (got) {
                ASSERT_EQ(std::bit_cast<uint64_t>(*got), std::bit_cast<uint64_t>(*expected)) << line;
            }
            ASSERT_EQ(read, scanned) << '"' << line << "\" from " << start;
        }
    }
}

// The quick conversion of a run at the start of a text takes the whole run and gives ParseDecimal's
// value, or leaves the run to the usual path.
TEST(NumberText, QuickDecimalsAreWholeRunsWithTheirUsualValue) {
    std::mt19937_64 rng(6);
    const std::string alphabet = "0123456789.+-,;X e";
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1), length(0, 22);
    int quick = 0, wholes = 0;
    for (int i = 0; i < 300000; ++i) {
        std::string text;
        const std::size_t n = length(rng);
        for (std::size_t k = 0; k < n; ++k) text += alphabet[pick(rng) % (i % 2 ? alphabet.size() : 10)];
        std::size_t run = 0;
        while (run < text.size() && IsDecimalCharacter(text[run])) ++run;
        double value = 0.0;
        std::size_t used = 0;
        const bool decimal = QuickDecimal(text, value, used);
        // The whole-number reader takes exactly the runs of a sign and one to seven digits, and
        // reads them as QuickDecimal does.
        const std::size_t sign = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
        const bool plainWhole = run > sign && run - sign <= 7 &&
                                std::all_of(text.begin() + static_cast<std::ptrdiff_t>(sign),
                                            text.begin() + static_cast<std::ptrdiff_t>(run),
                                            [](char c) { return c >= '0' && c <= '9'; });
        double whole = 0.0;
        std::size_t wholeUsed = 0;
        ASSERT_EQ(QuickWhole(text, whole, wholeUsed), plainWhole) << text;
        if (plainWhole) {
            ++wholes;
            ASSERT_TRUE(decimal) << text;
            ASSERT_EQ(wholeUsed, used) << text;
            ASSERT_EQ(std::bit_cast<uint64_t>(whole), std::bit_cast<uint64_t>(value)) << text;
        }
        if (!decimal)
            continue;
        ++quick;
        ASSERT_EQ(used, run) << text;
        const auto expected = ParseDecimal(std::string_view(text).substr(0, run));
        ASSERT_TRUE(expected) << text;
        ASSERT_EQ(std::bit_cast<uint64_t>(value), std::bit_cast<uint64_t>(*expected)) << text;
    }
    EXPECT_GT(quick, 100000);
    EXPECT_GT(wholes, 20000);
    double value = 0.0;
    std::size_t used = 0;
    EXPECT_TRUE(QuickDecimal("-3.5,7", value, used));
    EXPECT_EQ(value, -3.5);
    EXPECT_EQ(used, 4u);
    EXPECT_FALSE(QuickDecimal("1-2", value, used));  // not a decimal: the usual path refuses it

    struct WholeCase {
        const char* text;
        bool taken;
        double value;
        std::size_t length;
    };
    const WholeCase wholeCases[] = {
        {"1234567,0,0,0", true, 1234567.0, 7},  {"-42;PU1,2;PD", true, -42.0, 3},
        {"+7", true, 7.0, 2},                   {"12345678,1,2;", false, 0.0, 0},
        {"1234567", true, 1234567.0, 7},        {"12345678", false, 0.0, 0},
        {"3.25,100000", false, 0.0, 0},         {"-,5", false, 0.0, 0},
        {"", false, 0.0, 0},                    {"0000000000", false, 0.0, 0},
    };
    for (const WholeCase& c : wholeCases) {
        double v = 0.0;
        std::size_t n = 0;
        EXPECT_EQ(QuickWhole(c.text, v, n), c.taken) << c.text;
        if (c.taken) {
            EXPECT_EQ(v, c.value) << c.text;
            EXPECT_EQ(n, c.length) << c.text;
        }
    }
    EXPECT_TRUE(QuickWhole("-0;", value, used));
    EXPECT_TRUE(std::signbit(value));  // as ParseDecimal reads "-0"
}

TEST(NumberText, PlotterParametersAndWordNumbersAreRunsOfDecimalCharacters) {
    std::size_t pos = 2;
    EXPECT_EQ(ScanParameter("PA 10,-20;PU", pos), "10");
    EXPECT_EQ(ScanParameter("PA 10,-20;PU", pos), "-20");
    EXPECT_EQ(ScanParameter("PA 10,-20;PU", pos), "");  // the next mnemonic
    EXPECT_EQ(pos, 10u);

    std::string scratch;
    pos = 1;
    EXPECT_EQ(ScanWordNumber("X 1 2.5Y3", pos, scratch), "12.5");
    EXPECT_EQ(pos, 7u);
    pos = 8;
    EXPECT_EQ(ScanWordNumber("X 1 2.5Y3", pos, scratch), "3");
    pos = 1;
    EXPECT_EQ(ScanWordNumber("X 1.5  Y2", pos, scratch), "1.5");  // blanks around only
    EXPECT_EQ(pos, 7u);
    EXPECT_EQ(UpperWordLetter('g'), 'G');
    EXPECT_EQ(UpperWordLetter('G'), 'G');
    EXPECT_EQ(UpperWordLetter('('), '(');
}

}  // namespace
}  // namespace zarn
