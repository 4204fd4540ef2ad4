// The update check against the stand-in's announced version, and the download page address.
#include <gtest/gtest.h>

#include "core/logging.h"
#include "recording_opener.h"
#include "standin_fixture.h"
#include "update/update.h"

namespace orvane::update {
namespace {

class UpdateTest : public test::StandinTest {};

TEST_F(UpdateTest, ReportsOnlyANewerVersionExactlyAsAnnounced) {
  struct Case {
    const char* announced;
    bool newer;
  };
  // Comparison is numeric per part, so " 0.10.0 " beats 0.4.3, and "0.4.3+build.7" equals it and
  // is not newer; the announced text is echoed unchanged, spaces included.
  const Case cases[] = {
      {"0.4.4", true}, {"0.4.3", false}, {"0.4.2", false},   {"desktop-v0.5.0", true}, {"v0.5.0-beta.1", true},
      {"1", true},     {"0.4.x", false}, {" 0.10.0 ", true}, {"0.4.3+build.7", false}, {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.announced);
    standin().set_latest(c.announced);
    // The base URL ends in a slash, yet every request below must reach exactly
    // /api/desktop/latest.
    Json result = check_for_update(api::ApiClient(standin().url() + "/"), "0.4.3");
    if (c.newer) {
      EXPECT_EQ(result, (Json{{"currentVersion", "0.4.3"}, {"latestVersion", c.announced}}));
    } else {
      EXPECT_TRUE(result.is_null()) << result.dump();
    }
  }
  // Anonymous: the check never carries a token.
  for (const auto& r : standin().requests()) {
    // Covers the requests of all ten checks above, not only the last one.
    EXPECT_EQ(r["path"], "/api/desktop/latest");
    for (const auto& h : r["headers"]) EXPECT_NE(h[0], "Authorization");
  }
}

TEST_F(UpdateTest, FailuresGiveNullAndOnlyTransportAndStatusAreLogged) {
  log::Capture capture;
  standin().fault({{"path", "/api/desktop/latest"}, {"status", 404}});
  EXPECT_TRUE(check_for_update(api::ApiClient(standin().url()), "0.4.3").is_null());
  EXPECT_EQ(capture.messages(log::kUpdate), std::vector<std::string>{"Update check: server answered 404"});

  // A body that isn't an object, a version that isn't text, and a missing version all give null.
  for (Json body : {Json("not json"), Json{{"version", 5}}, Json{{"name", "0.9.0"}}}) {
    standin().fault({{"path", "/api/desktop/latest"}, {"status", 200}, {"body", body}});
    EXPECT_TRUE(check_for_update(api::ApiClient(standin().url()), "0.4.3").is_null()) << body.dump();
  }
  standin().fault(
      {{"path", "/api/desktop/latest"}, {"status", 302}, {"headers", {{"Location", "/api/desktop/latest"}}}});
  EXPECT_TRUE(check_for_update(api::ApiClient(standin().url()), "0.4.3").is_null());
  // The count went from one to two: between them the three bad bodies and the self-redirect added
  // a single line.
  EXPECT_EQ(capture.messages(log::kUpdate).size(), 2u);

  // Nothing listens on port 1 of the loopback address, so this is a transport failure, logged with
  // its own prefix.
  EXPECT_TRUE(check_for_update(api::ApiClient("http://127.0.0.1:1"), "0.4.3").is_null());
  auto lines = capture.messages(log::kUpdate);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2].rfind("Update check failed: ", 0), 0u) << lines[2];
  // Failures are logged at Info level only, never as warnings or errors.
  for (const auto& r : capture.records()) EXPECT_EQ(r.level, log::Level::Info);
}

TEST(ParseVersion, ReadsTheLeadingNumbersOfAReleaseName) {
  struct Case {
    const char* text;
    std::optional<Version> version;
  };
  // Leading "desktop-" and "v" prefixes are stripped even when repeated, missing parts default to
  // 0, a fourth part is ignored, and each part must fit in 64 bits: the largest value passes, one
  // more fails.
  const Case cases[] = {
      {"0.4.3", Version{0, 4, 3}},
      {"desktop-desktop-vv2.1", Version{2, 1, 0}},
      {"1.2.3.4", Version{1, 2, 3}},
      {"7-rc1", Version{7, 0, 0}},
      {"\t3.0.1\n", Version{3, 0, 1}},
      {"18446744073709551615.0.0", Version{18446744073709551615ull, 0, 0}},
      {"18446744073709551616", std::nullopt},
      {"1.", std::nullopt},
      {".1", std::nullopt},
      {"v", std::nullopt},
      {"1.-2", std::nullopt},  // cut at the first "-": "1." has an empty minor
      {"+1.2", std::nullopt},
      {"1.2.3x", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_version(c.text), c.version);
  }
}

TEST(DownloadPage, OpensTheSiteDownloadPageWithOneSlash) {
  test::RecordingOpener opener;
  // Trailing slashes collapse to one before "download" is appended.
  ASSERT_TRUE(open_download_page("https://www.orvanehq.online//", opener));
  EXPECT_EQ(opener.opened(), std::vector<std::string>{"https://www.orvanehq.online/download"});
  opener.fails = true;
  auto failed = open_download_page("https://www.orvanehq.online", opener);
  ASSERT_FALSE(failed);
  // The opener's own error text follows the fixed prefix.
  EXPECT_EQ(failed.error().message(), "Could not open the browser: no browser here");
}

}  // namespace
}  // namespace orvane::update
