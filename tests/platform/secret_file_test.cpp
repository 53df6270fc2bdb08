// A secret file gives its text without the blanks and line breaks around it, or a message that
// names what it holds and where it is.
#include "platform/secret_file.h"

#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace k3 {
namespace {

TEST(SecretFile, GivesTheTextWithoutSurroundingBlanks) {
    const test::TempDir dir;
    const std::string path = dir.file("token");
    test::writeBytes(path, " \t s3cret value\r\n\n", 0600);
    const Result<std::string> secret = readSecretFile(path, "admin token");
    ASSERT_TRUE(secret.ok()) << secret.error();
    EXPECT_EQ(secret.value(), "s3cret value");
}

TEST(SecretFile, AMissingFileNamesWhatAndWhere) {
    const test::TempDir dir;
    const std::string path = dir.file("missing");
    const Result<std::string> secret = readSecretFile(path, "database password");
    ASSERT_FALSE(secret.ok());
    EXPECT_EQ(secret.error(), "cannot read the database password file " + path);
}

TEST(SecretFile, AFileOfBlanksIsEmpty) {
    const test::TempDir dir;
    const std::string path = dir.file("blank");
    test::writeBytes(path, " \r\n\t\n", 0600);
    const Result<std::string> secret = readSecretFile(path, "admin token");
    ASSERT_FALSE(secret.ok());
    EXPECT_EQ(secret.error(), "the admin token file " + path + " is empty");
}

}  // namespace
}  // namespace k3
