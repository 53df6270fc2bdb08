/*
 * Checks hex text. toHex writes two upper-case digits per byte; fromHex reads either case and
 * gives an empty optional for an odd length or any character that is not a digit. hexDigitValue
 * maps one character to 0 to 15, or -1, and appendHexByte adds two digits to an existing string.
 */
#include "platform/hex_text.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace k3 {
namespace {

TEST(HexTest, EncodesAndDecodes) {
    EXPECT_EQ(toHex(std::string("\x00\xff\x10", 3)), "00FF10");
    EXPECT_EQ(fromHex("00ff10"), std::optional<std::string>(std::string("\x00\xff\x10", 3)));
    EXPECT_EQ(fromHex(""), std::optional<std::string>(""));
    // Three digits is an odd length, so it cannot be whole bytes.
    EXPECT_FALSE(fromHex("ABC").has_value());
    EXPECT_FALSE(fromHex("G0").has_value());
    EXPECT_FALSE(fromHex("0 ").has_value());
}

TEST(HexTest, EveryByteRoundTripsInUpperCaseAndReadsInEitherCase) {
    std::string bytes;
    for (int byte = 0; byte < 256; ++byte) {
        bytes += static_cast<char>(byte);
    }
    const std::string hex = toHex(bytes);
    EXPECT_EQ(hex.substr(0, 8), "00010203");
    EXPECT_EQ(hex.substr(hex.size() - 8), "FCFDFEFF");
    // All 256 byte values, including zero and bytes above 127, come back unchanged.
    EXPECT_EQ(fromHex(hex), bytes);
    std::string lower = hex;
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    EXPECT_EQ(fromHex(lower), bytes);
}

TEST(HexTest, DigitValues) {
    const struct {
        char digit;
        int value;
    } cases[] = {{'0', 0}, {'9', 9}, {'a', 10}, {'A', 10}, {'f', 15}, {'F', 15}, {'g', -1}, {'G', -1},
                 {'/', -1}, {':', -1}, {'@', -1}, {'`', -1}, {' ', -1}, {'\0', -1}, {'\xE5', -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(hexDigitValue(c.digit), c.value) << static_cast<int>(static_cast<unsigned char>(c.digit));
    }
}

TEST(HexTest, AppendsTwoUpperCaseDigitsPerByte) {
    std::string text = "%";
    appendHexByte(text, 0x0A);
    appendHexByte(text, 0xE5);
    EXPECT_EQ(text, "%0AE5");
}

}  // namespace
}  // namespace k3
