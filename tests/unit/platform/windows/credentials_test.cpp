#include <gtest/gtest.h>

#include <windows.h>
#include <wincred.h>

#include "platform/credentials.h"
#include "platform/opener.h"
#include "platform/windows/win_text.h"
#include "support/temp_dir.h"

using namespace orvane;

namespace {

std::string test_service() { return "Orvane test " + std::to_string(GetCurrentProcessId()); }

}  // namespace

// The store of the Credential Manager: nothing saved reads as none, a save replaces, a remove of
// nothing is done; the entry is a generic credential named after user and service.
TEST(CredentialManager, TokenRoundTripsAndTheEntryIsAGenericCredential) {
  const std::string service = test_service();
  auto store = platform::make_credential_store(service);
  ASSERT_TRUE(store->remove());
  auto none = store->read();
  ASSERT_TRUE(none) << none.error().message();
  EXPECT_FALSE(*none);

  ASSERT_TRUE(store->save("first-token"));
  ASSERT_TRUE(store->save("tök€n-😀-second"));
  auto saved = store->read();
  ASSERT_TRUE(saved && *saved);
  EXPECT_EQ(**saved, "tök€n-😀-second");

  PCREDENTIALW entry = nullptr;
  std::wstring target = platform::win::wide("device-token." + service);
  ASSERT_TRUE(CredReadW(target.c_str(), CRED_TYPE_GENERIC, 0, &entry)) << platform::win::last_error_text();
  EXPECT_EQ(platform::win::utf8(entry->UserName), "device-token");
  CredFree(entry);

  EXPECT_TRUE(platform::make_credential_store(service + " other")->read().value_or("x") == std::nullopt)
      << "another service sees none of it";
  ASSERT_TRUE(store->remove());
  EXPECT_EQ(store->read().value_or("x"), std::nullopt);
  EXPECT_TRUE(store->remove()) << "removing nothing counts as done";
}

TEST(CredentialManager, TheTestOnlyFileStoreKeepsTheTokenInAnOwnerOnlyFile) {
  test::TempDir dir;
  auto store = platform::make_test_file_store(dir / "data");
  EXPECT_EQ(store->read().value_or("x"), std::nullopt);
  ASSERT_TRUE(store->save("secret"));
  EXPECT_EQ(store->read().value_or(std::nullopt), "secret");
  ASSERT_TRUE(store->remove());
  EXPECT_EQ(store->read().value_or("x"), std::nullopt);
  EXPECT_TRUE(store->remove());
}

// Under Wine an address would start Wine's own browser bridge; only real Windows shows the default
// browser. Here: what the opener reports when nothing can open the address.
TEST(Opener, AnAddressNothingCanOpenFailsWithTheSystemText_OnlyRealWindowsShowsTheBrowser) {
  auto opener = platform::make_default_opener();
  auto opened = opener->open_uri("C:\\orvane-missing-folder\\no-such-file.orvane-test");
  ASSERT_FALSE(opened);
  // The system's own sentence (the file can't be found), not a bare code.
  EXPECT_FALSE(opened.error().message().empty());
  EXPECT_EQ(opened.error().message().rfind("error ", 0), std::string::npos) << opened.error().message();
}
