/*
 * Checks MD5 as upper-case hex against known digests, the seed-offset rule of reading the first
 * six hex digits of the MD5 of a name's GBK bytes, and RC4 both as a single call and through a
 * reusable Rc4Key.
 */
#include "platform/digest.h"

#include "platform/text.h"

#include <gtest/gtest.h>

namespace k3 {
namespace {

TEST(Md5Test, KnownDigests) {
    EXPECT_EQ(md5Hex(""), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(md5Hex("abc"), "900150983CD24FB0D6963F7D28E17F72");
}

TEST(Md5Test, PlanNameOffsetComesFromGbkBytes) {
    const auto gbk = utf8ToGbk("独胆定1码");
    ASSERT_TRUE(gbk.has_value());
    const std::string digest = md5Hex(*gbk);
    ASSERT_EQ(digest.size(), 32u);
    EXPECT_EQ(digest.substr(0, 6), "D47428");
    // 0xD47428 is 13923368, the same seed offset the plan tests expect.
    EXPECT_EQ(std::stoi(digest.substr(0, 6), nullptr, 16), 13923368);
}

TEST(Rc4Test, KnownAnswerAndRoundTrip) {
    EXPECT_EQ(toHex(rc4("Key", "Plaintext")), "BBF316E8D940AF0AD3");
    EXPECT_EQ(rc4("Key", rc4("Key", "吉林快三")), "吉林快三");
    // An empty key leaves the text as it was.
    EXPECT_EQ(rc4("", "abc"), "abc");
    const std::string longKey(300, 'k');
    // Only the first 256 bytes of a key take part.
    EXPECT_EQ(rc4(longKey, "data"), rc4(longKey.substr(0, 256), "data"));
}

TEST(Rc4Test, AKeyMadeOnceSealsEveryTextFromTheStartOfItsStream) {
    const Rc4Key key("Key");
    EXPECT_EQ(toHex(key.apply("Plaintext")), "BBF316E8D940AF0AD3");
    // The same output twice shows that each apply starts the key stream afresh instead of going on
    // from the last call.
    EXPECT_EQ(toHex(key.apply("Plaintext")), "BBF316E8D940AF0AD3");
    EXPECT_EQ(key.apply(""), "");
    const std::string longKey(300, 'k');
    EXPECT_EQ(Rc4Key(longKey).apply("data"), rc4(longKey, "data"));
}

}  // namespace
}  // namespace k3
