/*
 * Checks Result<T>, which holds either a value or a failure message built from Failure. ok() tells
 * which one is held. value() and error() throw std::logic_error when the other is held, and
 * value()'s message carries the failure's text. valueOr gives its fallback only for a failure, and
 * a default Result<void> is a success.
 */
#include "platform/result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace k3 {
namespace {

// Returns a Failure for an odd number and a plain int, converted to a success, for an even one: 8
// gives 4, 7 gives "odd: 7".
Result<int> half(int number) {
    if (number % 2 != 0) {
        return Failure{"odd: " + std::to_string(number)};
    }
    return number / 2;
}

TEST(ResultTest, CarriesTheValueOfASuccess) {
    const Result<int> result = half(8);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.value(), 4);
}

TEST(ResultTest, CarriesTheMessageOfAFailure) {
    const Result<int> result = half(7);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "odd: 7");
}

// A text value and a failure's text are told apart by how the result is built, not by content.
TEST(ResultTest, ATextValueIsNotTakenForAFailure) {
    const Result<std::string> empty = std::string();
    ASSERT_TRUE(empty.ok());
    EXPECT_EQ(empty.value(), "");
    // A failure with empty text is still a failure; ok() depends on how the result was built, not
    // on its text.
    const Result<std::string> failed = Failure{""};
    EXPECT_FALSE(failed.ok());
    EXPECT_EQ(failed.error(), "");
}

TEST(ResultTest, ValueOrGivesTheFallbackOnlyForAFailure) {
    EXPECT_EQ(half(8).valueOr(-1), 4);
    EXPECT_EQ(half(7).valueOr(-1), -1);
}

TEST(ResultTest, AskingForWhatIsNotThereIsAProgrammingError) {
    EXPECT_THROW(
        {
            try {
                (void)half(3).value();
            } catch (const std::logic_error& error) {
                // The message is "value() of a failed result: " followed by the failure's own
                // text.
                EXPECT_STREQ(error.what(), "value() of a failed result: odd: 3");
                throw;
            }
        },
        std::logic_error);
    EXPECT_THROW((void)half(2).error(), std::logic_error);
    // A successful Result<void> has no message either, so error() throws there too.
    EXPECT_THROW((void)Result<void>().error(), std::logic_error);
}

TEST(ResultTest, MovesItsValueOut) {
    Result<std::unique_ptr<int>> result = std::make_unique<int>(5);
    // Taking value() from an rvalue result moves the value out, which lets a move-only unique_ptr
    // leave the result.
    const std::unique_ptr<int> owned = std::move(result).value();
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(*owned, 5);

    Result<std::vector<std::string>> fields = std::vector<std::string>{"a", "b"};
    // value() on a non-const result gives a reference, so the held vector changes in place.
    fields.value().push_back("c");
    EXPECT_EQ(fields.value(), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(ResultTest, AVoidResultIsOkOrCarriesItsMessage) {
    EXPECT_TRUE(Result<void>().ok());
    const Result<void> failed = Failure{"no connection"};
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error(), "no connection");
}

}  // namespace
}  // namespace k3
