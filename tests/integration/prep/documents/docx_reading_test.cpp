// The main part of a Word package as text: the element and reference rules, and hostile parts.
#include <gtest/gtest.h>

#include <string>

#include "prep/documents/docx_reader.h"
#include "prep/documents/docx_xml_text.h"
#include "support/document_fixtures.h"

namespace orvane::prep {
namespace {

using test::docx_main_part;

std::string body_text(const std::string& body) {
  auto text = docx_xml_text(docx_main_part(body));
  EXPECT_TRUE(text) << (text ? "" : text.error().message());
  return text.value_or("");
}

// Expected texts show the rules: w:t content keeps its own spaces, an empty tab adds "\t" and an
// empty br adds "\n", and each paragraph end adds "\n". Runs, table cells and text boxes are
// walked for their paragraphs, and elements match by local name whatever their prefix.
TEST(DocxXmlText, FollowsTheElementRules) {
  struct Case {
    const char* what;
    std::string body, text;
  };
  const Case cases[] = {
      {"tab inside a paragraph, then a second paragraph",
       "<w:p><w:r><w:t>a</w:t><w:tab/><w:t>b</w:t></w:r></w:p><w:p><w:r><w:t>c</w:t></w:r></w:p>", "a\tb\nc\n"},
      {"a break and an empty paragraph", "<w:p><w:r><w:t>x</w:t><w:br/><w:t>y</w:t></w:r></w:p><w:p/>", "x\ny\n\n"},
      {"text outside text runs, attributes and comments are ignored",
       "<w:p w:rsidR=\"00A1\"><w:pPr><w:pStyle w:val=\"Title\"/></w:pPr><!-- note --><w:r>skip<w:t "
       "xml:space=\"preserve\"> kept </w:t></w:r></w:p>",
       " kept \n"},
      {"table cells are paragraphs",
       "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>c1</w:t></w:r></w:p></w:tc><w:tc><w:p><w:r><w:t>c2</w:t></w:r></w:p>"
       "</w:tc></w:tr></w:tbl>",
       "c1\nc2\n"},
      {"text boxes, drawing text and other prefixes count by local name",
       "<w:p><w:r><mc:AlternateContent><w:txbxContent><w:p><w:r><w:t>box</w:t></w:r></w:p></w:txbxContent>"
       "</mc:AlternateContent></w:r><w:r><a:t>shape</a:t></w:r><t>bare</t></w:p>",
       "box\nshapebare\n"},
      {"a tab or break with content isn't empty", "<w:p><w:tab>x</w:tab><w:br><w:t>y</w:t></w:br></w:p>", "y\n"},
      {"escapes and character references",
       "<w:p><w:r><w:t>&amp; &lt; &gt; &quot; &apos; &#233; &#xE9; &#x1F600;</w:t></w:r></w:p>",
       "& < > \" ' \xC3\xA9 \xC3\xA9 \xF0\x9F\x98\x80\n"},
      {"CDATA inside a text run is text", "<w:p><w:r><w:t><![CDATA[a<b]]></w:t></w:r></w:p>", "a<b\n"},
  };
  // Each case is labelled with its `what`, so a failure names the rule that broke.
  for (const auto& c : cases) EXPECT_EQ(body_text(c.body), c.text) << c.what;
}

// The `w` prefix is never declared in this part, yet the read still succeeds.
TEST(DocxXmlText, ReadsThePartAsUtf8WhateverItDeclares) {
  // "é" as UTF-8 in a part that claims Latin-1 is still "é", not "Ã©".
  auto text = docx_xml_text("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><w:t>caf\xC3\xA9</w:t>");
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, "caf\xC3\xA9");
}

TEST(DocxXmlText, RefusesBrokenAndHostileParts) {
  struct Case {
    const char* what;
    // `detail` is matched as a substring of the message, so only the reason inside the shared
    // wrapper is checked, not its exact wording.
    std::string xml, detail;  // detail: a piece of the refusal's reason
  };
  // Nine entity levels, each repeating the one before ten times, would expand &i; to 10^9
  // characters. The expected refusal is about entities being declared at all, so it comes before
  // any expansion.
  const std::string laughs =
      "<?xml version=\"1.0\"?><!DOCTYPE w [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
      "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
      "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\"><!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">"
      "<!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\"><!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\">"
      "<!ENTITY i \"&h;&h;&h;&h;&h;&h;&h;&h;&h;&h;\">]><w:t a=\"&i;\">&i;</w:t>";
  // A SYSTEM entity is refused by the same entity-declaration check, not resolved.
  const std::string external =
      "<?xml version=\"1.0\"?><!DOCTYPE w [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><w:t>&x;</w:t>";
  // 5000 runs that are never closed. The expected reason is the 1000-deep limit rather than an
  // unclosed element, so depth is checked as elements open.
  std::string deep;
  for (int i = 0; i < 5000; ++i) deep += "<w:r>";
  const Case cases[] = {
      {"unclosed element", docx_main_part("<w:p><w:t>a</w:p>"), "mismatched tag at line 2"},
      {"not UTF-8", docx_main_part("<w:p><w:t>caf\xE9</w:t></w:p>"), "not well-formed"},
      {"billion laughs", laughs, "declares entities"},
      {"external entity", external, "declares entities"},
      {"deep nesting", docx_main_part(deep), "nested more than 1000 deep"},
      {"empty part", "", "no element found"},
      // Not well-formed XML, so an error rather than a reference that appends nothing.
      {"undeclared entity", docx_main_part("<w:p><w:t>&nbsp;</w:t></w:p>"), "undefined entity"},
      {"character number that is no character", docx_main_part("<w:p><w:t>&#0;</w:t></w:p>"), "invalid character"},
  };
  for (const auto& c : cases) {
    auto text = docx_xml_text(c.xml);
    ASSERT_FALSE(text) << c.what;
    const auto message = text.error().message();
    // Every refusal shares the wrapper "Could not read this DOCX (…).", with the reason in the
    // brackets.
    EXPECT_TRUE(message.starts_with("Could not read this DOCX (") && message.ends_with(").")) << message;
    EXPECT_NE(message.find(c.detail), std::string::npos) << c.what << ": " << message;
  }
}

// The part is fed in two chunks split at every byte offset from 0 to the full length. The splits
// land inside tags, inside the two-byte é and inside "&amp;", and the text must come out the same
// every time.
TEST(DocxXmlText, GivesTheSameTextHoweverThePartIsCut) {
  const auto xml = docx_main_part("<w:p><w:r><w:t>caf\xC3\xA9 &amp; cr\xC3\xA8me</w:t><w:tab/></w:r></w:p>");
  for (std::size_t cut = 0; cut <= xml.size(); ++cut) {
    DocxXmlText reader;
    ASSERT_TRUE(reader.feed(std::string_view(xml).substr(0, cut), false)) << cut;
    // The second argument to feed marks the final chunk; take_text is read only after it.
    ASSERT_TRUE(reader.feed(std::string_view(xml).substr(cut), true)) << cut;
    EXPECT_EQ(reader.take_text(), "caf\xC3\xA9 & cr\xC3\xA8me\t\n") << cut;
  }
}

}  // namespace
}  // namespace orvane::prep
