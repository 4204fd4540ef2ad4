// The credential stores: the Secret Service one against the test desktop's gnome-keyring (skipped
// outside it, so a developer's own keyring is never touched), and the test-only file store.
#include <gtest/gtest.h>
#include <libsecret/secret.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/credentials.h"
#include "support/temp_dir.h"

namespace orvane::platform {
namespace {

bool in_test_desktop() { return std::getenv("ORVANE_TEST_ENV_DBUS") != nullptr; }

// Save, replace, read, remove and remove again: the life of a token in any store.
void exercise(CredentialStore& store) {
  ASSERT_TRUE(store.remove());
  auto empty = store.read();
  ASSERT_TRUE(empty) << empty.error().message();
  EXPECT_FALSE(*empty);

  ASSERT_TRUE(store.save("first-token"));
  ASSERT_TRUE(store.save("second token with spaces ✓"));
  auto read = store.read();
  ASSERT_TRUE(read) << read.error().message();
  EXPECT_EQ(*read, "second token with spaces ✓");

  ASSERT_TRUE(store.remove());
  EXPECT_FALSE(*store.read());
  EXPECT_TRUE(store.remove()) << "removing what is already gone counts as done";
}

TEST(SecretServiceStore, KeepsReplacesAndRemovesTheToken) {
  if (!in_test_desktop()) GTEST_SKIP() << "needs the test desktop's Secret Service (scripts/test-env)";
  auto store = make_credential_store("Orvane-test-" + std::to_string(getpid()));
  exercise(*store);
}

TEST(SecretServiceStore, DefaultEntryIsServiceOrvaneUserDeviceToken) {
  if (!in_test_desktop()) GTEST_SKIP() << "needs the test desktop's Secret Service (scripts/test-env)";
  auto store = make_credential_store();
  ASSERT_TRUE(store->save("the-device-token"));

  // Looked up by its two attributes alone, as any other Secret Service client would.
  static const SecretSchema any = {"org.freedesktop.Secret.Generic",
                                   SECRET_SCHEMA_DONT_MATCH_NAME,
                                   {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                    {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                    {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                   0,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr};
  GError* error = nullptr;
  gchar* secret =
      secret_password_lookup_sync(&any, nullptr, &error, "service", "Orvane", "user", "device-token", nullptr);
  ASSERT_EQ(error, nullptr);
  ASSERT_NE(secret, nullptr);
  EXPECT_STREQ(secret, "the-device-token");
  secret_password_free(secret);
  ASSERT_TRUE(store->remove());
}

TEST(SecretServiceStore, UnreachableServiceIsReportedAsUnavailable) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // In a fresh process: libsecret keeps its connection for the life of a process.
  EXPECT_EXIT(
      {
        setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/orvane-test-bus", 1);
        auto read = make_credential_store("Orvane-test-unreachable")->read();
        auto saved = make_credential_store("Orvane-test-unreachable")->save("x");
        bool ok = !read && read.error().message().rfind("Credential store unavailable: ", 0) == 0 && !saved &&
                  saved.error().message().rfind("Credential store unavailable: ", 0) == 0;
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(TestFileStore, KeepsTheTokenInAnOwnerOnlyFile) {
  test::TempDir dir;
  auto store = make_test_file_store(dir / "data");
  exercise(*store);
  ASSERT_TRUE(store->save("file-token"));
  struct stat st {};
  ASSERT_EQ(stat((dir / "data" / std::string(kTestCredentialFileName)).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600);
}

TEST(TestFileStore, ReadFailureUsesTheReadMessage) {
  test::TempDir dir;
  std::filesystem::create_directories(dir / std::string(kTestCredentialFileName));  // a folder where the file goes
  auto read = make_test_file_store(dir.path())->read();
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().message().rfind("Could not read the saved sign-in: ", 0), 0u) << read.error().message();
}

}  // namespace
}  // namespace orvane::platform
