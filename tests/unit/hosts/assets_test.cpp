/*
 * Tests the embedded asset table. find returns an entry only for an exact path. index.html holds
 * HTML, and every "./" file it names is present, non-empty and, for .js and .css, carries the
 * right MIME type. all() is sorted by path, has no duplicates and no leading slashes, and find
 * returns the table's own entries.
 */
#include "hosts/assets/assets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace orvane::assets {
namespace {

TEST(Assets, IndexPageIsEmbeddedAsHtml) {
  const Asset* index = find("index.html");
  ASSERT_NE(index, nullptr);
  EXPECT_EQ(index->path, "index.html");
  EXPECT_EQ(index->mime, "text/html");
  EXPECT_NE(index->body.find("<html"), std::string_view::npos);
}

TEST(Assets, EveryScriptAndStylesheetTheIndexNamesIsEmbedded) {
  // The bundle refers to its files relative to the page ("./assets/..."), which is how both hosts serve them.
  const std::string_view html = find("index.html")->body;
  // Each "./" starts a reference that ends at the next double quote, so the check assumes
  // references sit inside double-quoted attributes. The +2 skips the "./".
  for (std::size_t at = html.find("./"); at != std::string_view::npos; at = html.find("./", at + 2)) {
    const std::size_t end = html.find('"', at);
    ASSERT_NE(end, std::string_view::npos);
    const std::string_view path = html.substr(at + 2, end - at - 2);
    const Asset* asset = find(path);
    ASSERT_NE(asset, nullptr) << path;
    EXPECT_FALSE(asset->body.empty()) << path;
    // Files other than .js and .css need only exist and not be empty here.
    if (path.ends_with(".js")) {
      EXPECT_EQ(asset->mime, "text/javascript");
    } else if (path.ends_with(".css")) {
      EXPECT_EQ(asset->mime, "text/css");
    }
  }
}

TEST(Assets, FindMatchesOnlyExactPaths) {
  // No normalisation takes place: a leading slash or "./", "..", a different case, a trailing
  // slash or a shorter extension each fail to match.
  for (const char* path : {"", "/index.html", "./index.html", "assets/../index.html", "INDEX.HTML", "index.htm",
                           "index.html/", "../index.html"}) {
    EXPECT_EQ(find(path), nullptr) << path;
  }
}

TEST(Assets, TableIsSortedWithoutDuplicatesOrLeadingSlashes) {
  const auto table = all();
  ASSERT_FALSE(table.empty());
  EXPECT_TRUE(
      std::is_sorted(table.begin(), table.end(), [](const Asset& a, const Asset& b) { return a.path < b.path; }));
  EXPECT_EQ(
      std::adjacent_find(table.begin(), table.end(), [](const Asset& a, const Asset& b) { return a.path == b.path; }),
      table.end());
  for (const Asset& asset : table) {
    EXPECT_FALSE(asset.path.starts_with("/")) << asset.path;
    // Pointer equality shows that find returns the element stored in the table, not a copy of it.
    EXPECT_EQ(find(asset.path), &asset) << asset.path;
  }
}

}  // namespace
}  // namespace orvane::assets
