/*
 * Parses skins from wide strings, UTF-8 memory and files, and checks the resulting element table,
 * the decoded text and the reported errors. Elements are numbered from 1 in document order and
 * linked by index, with 0 meaning no element, so count() is one more than the number of elements.
 * Attributes are read separately: an XmlMarkupNode is placed on an element and needs
 * ReadAttributes before its names and values can be used. A failed load leaves no document, only a
 * message and the place where parsing stopped.
 */
#include "ui/core/xml_markup.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_dir.h"
#include "ui/core/global_manager.h"
#include "ui/core/xml_markup_node.h"

namespace {

using ui::XmlMarkup;
using ui::XmlMarkupNode;

// Does not decode UTF-8, so it suits only ASCII paths.
std::wstring Wide(const std::string& text) {
  return std::wstring(text.begin(), text.end());
}

// LoadFromFile resolves relative names against GlobalManager's process-wide resource path, which
// is pointed at this test's temporary directory. TearDown resets it before the members are
// destroyed, so the path never names a deleted directory.
class XmlMarkupFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ui::GlobalManager::SetResourcePath(Wide(dir_.path())); }
  void TearDown() override { ui::GlobalManager::SetResourcePath(L""); }

  TempDir dir_;
  XmlMarkup markup_;
};

TEST(XmlMarkup, BuildsTheElementTreeWithDecodedValuesAndData) {
  XmlMarkup markup;
  ASSERT_TRUE(
      markup.Load(L"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                  L"<!-- a skin -->\n"
                  L"<Window size=\"900,600\" caption=\"0,0,0,36\">\n"
                  L"  <VBox bkcolor=\"bk_wnd\">\n"
                  L"    <Label name=\"title\" text=\"Tom &amp; Jerry &quot;Q&quot;\"/>\n"
                  L"    <Button name=\"btn_close\" />\n"
                  L"  </VBox>\n"
                  L"  <Text>a &lt;b&gt; c</Text>\n"
                  L"</Window>\n"));
  // Window, VBox, Label, Button and Text take 1 to 5, and slot 0 makes six. The XML declaration
  // and the comment get no slot.
  ASSERT_EQ(markup.count(), 6u);
  const ui::XmlElement* e = markup.elements();
  EXPECT_STREQ(markup.GetName(1), L"Window");
  EXPECT_EQ(e[1].parent, 0u);
  EXPECT_EQ(e[1].first_child, 2u);
  EXPECT_STREQ(markup.GetName(2), L"VBox");
  // VBox's own children sit at 3 and 4, so its next sibling is 5: siblings need not be neighbours
  // in the table.
  EXPECT_EQ(e[2].next_sibling, 5u);
  EXPECT_EQ(e[2].first_child, 3u);
  EXPECT_EQ(e[3].next_sibling, 4u);
  EXPECT_EQ(e[4].parent, 2u);
  EXPECT_EQ(e[4].next_sibling, 0u);
  EXPECT_STREQ(markup.GetName(5), L"Text");
  EXPECT_STREQ(markup.GetData(5), L"a <b> c");
  EXPECT_STREQ(markup.GetData(3), L"");

  XmlMarkupNode label(&markup, 3);
  label.ReadAttributes();
  ASSERT_EQ(label.attribute_count(), 2);
  EXPECT_STREQ(label.GetAttributeName(0), L"name");
  EXPECT_STREQ(label.GetAttributeValue(0), L"title");
  EXPECT_STREQ(label.GetAttributeName(1), L"text");
  EXPECT_STREQ(label.GetAttributeValue(1), L"Tom & Jerry \"Q\"");

  XmlMarkupNode window(&markup, 1);
  window.ReadAttributes();
  ASSERT_EQ(window.attribute_count(), 2);
  EXPECT_STREQ(window.GetAttributeName(1), L"caption");
  EXPECT_STREQ(window.GetAttributeValue(1), L"0,0,0,36");
}

// Decoded output is not scanned again, so "&amp;lt;" gives "&lt;" and not "<". Numeric references
// and unknown names stay as written. The same value serves as attribute and as data, and the
// second attribute shows that reading resumes at the right place after a value that became
// shorter.
TEST(XmlMarkup, DecodesEntitiesInOnePassAndKeepsBlanks) {
  struct Case {
    const wchar_t* value;
    const wchar_t* decoded;
  } cases[] = {
      {L"&amp;lt;", L"&lt;"},
      {L"&#65;", L"&#65;"},
      {L"a  b", L"a  b"},
      {L"&lt;&gt;&apos;&quot;", L"<>'\""},
      {L"&unknown; &", L"&unknown; &"},
      {L"", L""},
  };
  for (const Case& c : cases) {
    XmlMarkup markup;
    std::wstring text = std::wstring(L"<a v=\"") + c.value + L"\" w=\"next\">" + c.value + L"</a>";
    ASSERT_TRUE(markup.Load(text.c_str())) << c.value;
    XmlMarkupNode node(&markup, 1);
    node.ReadAttributes();
    ASSERT_EQ(node.attribute_count(), 2) << c.value;
    EXPECT_STREQ(node.GetAttributeValue(0), c.decoded);
    EXPECT_STREQ(node.GetAttributeValue(1), L"next");
    EXPECT_STREQ(markup.GetData(1), c.decoded);
  }
}

// Data is scanned in blocks: entities and ends at every offset within a block decode alike, also
// where the text itself ends.
TEST(XmlMarkup, DecodesEntitiesAtEveryOffset) {
  for (size_t before = 0; before < 9; ++before) {
    for (size_t after = 0; after < 9; ++after) {
      std::wstring value = std::wstring(before, L'x') + L"&lt;" + std::wstring(after, L'y');
      std::wstring decoded = std::wstring(before, L'x') + L"<" + std::wstring(after, L'y');
      // The empty ending leaves the root unclosed, so the data runs up to the end of the text.
      for (const wchar_t* close : {L"</a>", L""}) {
        XmlMarkup markup;
        std::wstring text = L"<a v=\"" + value + L"\" w=\"1\">" + value + close;
        ASSERT_TRUE(markup.Load(text.c_str())) << text;
        XmlMarkupNode node(&markup, 1);
        node.ReadAttributes();
        ASSERT_EQ(node.attribute_count(), 2) << text;
        EXPECT_EQ(node.GetAttributeValue(0), decoded) << text;
        EXPECT_STREQ(node.GetAttributeValue(1), L"1") << text;
        EXPECT_EQ(markup.GetData(1), decoded) << text;
      }
    }
  }
}

TEST(XmlMarkup, EmptyElementsWithAndWithoutABlank) {
  for (const wchar_t* text : {L"<r><a/><b /><c x=\"1\"/><d x=\"1\" /></r>"}) {
    XmlMarkup markup;
    ASSERT_TRUE(markup.Load(text));
    ASSERT_EQ(markup.count(), 6u);
    for (uint32_t i = 2; i < 6; ++i) {
      EXPECT_STREQ(markup.GetData(i), L"");
      // The name must end after its one letter, also in "<a/>" where the slash follows directly.
      EXPECT_EQ(markup.GetName(i)[1], 0);
      XmlMarkupNode node(&markup, static_cast<int32_t>(i));
      node.ReadAttributes();
      // Elements 2 and 3 are a and b without attributes; 4 and 5 are c and d with one each.
      EXPECT_EQ(node.attribute_count(), i >= 4 ? 1 : 0) << i;
    }
  }
}

// Attributes past the limit are dropped without an error: the load succeeds and the last one kept
// is k63.
TEST(XmlMarkup, ReadsTheFirstSixtyFourOfSeventyAttributes) {
  std::wstring text = L"<a";
  for (int i = 0; i < 70; ++i) {
    text += L" k" + std::to_wstring(i) + L"=\"v" + std::to_wstring(i) + L"\"";
  }
  text += L"/>";
  XmlMarkup markup;
  ASSERT_TRUE(markup.Load(text.c_str()));
  XmlMarkupNode node(&markup, 1);
  node.ReadAttributes();
  ASSERT_EQ(node.attribute_count(), 64);
  EXPECT_STREQ(node.GetAttributeName(0), L"k0");
  EXPECT_STREQ(node.GetAttributeName(63), L"k63");
  EXPECT_STREQ(node.GetAttributeValue(63), L"v63");
}

// The text may end inside the root or in the data of the root's direct child. One level deeper it
// is an error, as "<r><a><b>text" in the next test shows. A text without elements is a success
// with only slot 0 in use.
TEST(XmlMarkup, ToleratesAMissingRootClosingTagAndAnEmptyText) {
  struct Case {
    const wchar_t* text;
    uint32_t count;
  } cases[] = {
      {L"<Window><Box/>", 3},
      {L"<Window>text", 2},
      {L"<Window><Box>data", 3},
      {L"", 1},
      {L"  <!-- only a comment -->  ", 1},
  };
  for (const Case& c : cases) {
    XmlMarkup markup;
    EXPECT_TRUE(markup.Load(c.text)) << c.text << ": " << markup.last_error_message().c_str();
    EXPECT_EQ(markup.count(), c.count) << c.text;
  }
}

// The location is the rest of the text from the point where the parser gave up, so it is empty
// when the text simply ended. In the third case the comment already closes at the first "->",
// which leaves "y" where a tag must start. The second case shows that data is accepted only before
// the first child.
TEST(XmlMarkup, FailuresNameTheErrorAndWhereItHappened) {
  struct Case {
    const wchar_t* text;
    const wchar_t* message;
    const wchar_t* location;
  } cases[] = {
      {L"<a x='1'/>", L"Expected attribute value", L"'1'/>"},
      {L"<a>text<b/>more</a>", L"Expected start tag", L"more</a>"},
      {L"<a><!-- x -> y --></a>", L"Expected start tag", L"y --></a>"},
      {L"<a></b>", L"Unmatched closing tag", L"b>"},
      {L"<a></a x>", L"Unmatched closing tag", L"x>"},
      {L"<abc", L"Error parsing element name", L""},
      {L"<a x=\"1\" / >", L"Expected start-tag closing", L"/ >"},
      {L"<a x=\"1\"?>", L"Error while parsing attributes", L"?>"},
      {L"<r><a><b>text", L"Expected end-tag start", L""},
      {L"<r><a><b/>", L"Expected start tag", L""},
      {L"<a x>", L"Error while parsing attributes", L">"},
      {L"<a x=\"abc", L"Error while parsing attribute string", L""},
      {L"text", L"Expected start tag", L"text"},
  };
  for (const Case& c : cases) {
    XmlMarkup markup;
    EXPECT_FALSE(markup.Load(c.text)) << c.text;
    EXPECT_EQ(markup.last_error_message(), c.message) << c.text;
    EXPECT_EQ(markup.last_error_location(), c.location) << c.text;
    // Zero, not one: after a failure not even slot 0 remains, which tells it apart from an empty
    // document.
    EXPECT_EQ(markup.count(), 0u);
    EXPECT_EQ(markup.text(), nullptr);
  }
}

TEST(XmlMarkup, LocationIsCutAtFortyNineCharacters) {
  XmlMarkup markup;
  std::wstring text = L"<a>x<b/>" + std::wstring(80, L'y') + L"</a>";
  EXPECT_FALSE(markup.Load(text.c_str()));
  // 84 characters remain after "<b/>", 80 of them "y", so the cut falls within the run.
  EXPECT_EQ(markup.last_error_location(), std::wstring(49, L'y'));
}

TEST(XmlMarkup, DeepNestingFailsInsteadOfOverflowing) {
  std::wstring deep;
  for (int i = 0; i < 100000; ++i) {
    deep += L"<a>";
  }
  XmlMarkup markup;
  EXPECT_FALSE(markup.Load(deep.c_str()));
  EXPECT_EQ(markup.last_error_message(), L"Elements nested too deeply");

  std::wstring allowed;
  // The limit is inclusive: exactly kMaxNestingDepth open elements still parse, and the same
  // object can be used again after the failure above.
  for (int i = 0; i < XmlMarkup::kMaxNestingDepth; ++i) {
    allowed += L"<a>";
  }
  for (int i = 0; i < XmlMarkup::kMaxNestingDepth; ++i) {
    allowed += L"</a>";
  }
  EXPECT_TRUE(markup.Load(allowed.c_str())) << markup.last_error_message().c_str();
}

TEST(XmlMarkup, TableGrowsAcrossManyElements) {
  std::wstring text = L"<r>";
  for (int i = 0; i < 3000; ++i) {
    text += L"<i n=\"" + std::to_wstring(i) + L"\"/>";
  }
  text += L"</r>";
  XmlMarkup markup;
  ASSERT_TRUE(markup.Load(text.c_str()));
  // 3000 children, the root and slot 0. Child n sits at n + 2, so the last one, with n="2999", is
  // element 3001.
  ASSERT_EQ(markup.count(), 3002u);
  uint32_t child = markup.elements()[1].first_child;
  int seen = 0;
  // Walking the sibling chain to its closing 0 shows that the links survived the growth of the
  // table.
  for (; child; child = markup.elements()[child].next_sibling) {
    ++seen;
  }
  EXPECT_EQ(seen, 3000);
  XmlMarkupNode last(&markup, 3001);
  last.ReadAttributes();
  EXPECT_STREQ(last.GetAttributeValue(0), L"2999");
}

TEST(XmlMarkup, ReloadingReleasesThePreviousDocument) {
  XmlMarkup markup;
  ASSERT_TRUE(markup.Load(L"<a><b/><c/></a>"));
  // A failed load discards the earlier document too, and the next success clears the error
  // message.
  ASSERT_FALSE(markup.Load(L"<a"));
  EXPECT_EQ(markup.count(), 0u);
  ASSERT_TRUE(markup.Load(L"<z/>"));
  EXPECT_EQ(markup.count(), 2u);
  EXPECT_TRUE(markup.last_error_message().empty());
}

TEST_F(XmlMarkupFileTest, FileSizeLimits) {
  // The two tags take 7 bytes, so this file has exactly kMaxFileBytes and must load; one more
  // blank is too much.
  std::string exact = "<r>" + std::string(XmlMarkup::kMaxFileBytes - 7, 'x') + "</r>";
  dir_.WriteFile("empty.xml", "");
  dir_.WriteFile("exact.xml", exact);
  dir_.WriteFile("over.xml", exact + " ");
  EXPECT_FALSE(markup_.LoadFromFile(L"empty.xml"));
  EXPECT_EQ(markup_.last_error_message(), L"File is empty");
  EXPECT_TRUE(markup_.LoadFromFile(L"exact.xml"));
  EXPECT_EQ(markup_.count(), 2u);
  EXPECT_FALSE(markup_.LoadFromFile(L"over.xml"));
  EXPECT_EQ(markup_.last_error_message(), L"File too large");
  // The size is refused before any parsing, so there is no place in the text to report.
  EXPECT_TRUE(markup_.last_error_location().empty());
}

TEST_F(XmlMarkupFileTest, ByteOrderMarkIsDroppedFromFilesAndMemoryAlike) {
  const std::string bom = "\xEF\xBB\xBF";
  const std::string skin = "<Window text=\"\xC3\xA9t\xC3\xA9\"/>";
  dir_.WriteFile("bom.xml", bom + skin);
  dir_.WriteFile("only_bom.xml", bom);
  ASSERT_TRUE(markup_.LoadFromFile(L"bom.xml"));
  XmlMarkupNode from_file(&markup_, 1);
  from_file.ReadAttributes();
  EXPECT_STREQ(markup_.GetName(1), L"Window");
  EXPECT_STREQ(from_file.GetAttributeValue(0), L"\u00e9t\u00e9");

  XmlMarkup from_zip;
  std::string zipped = bom + skin;
  ASSERT_TRUE(from_zip.LoadFromUtf8(zipped.data(), zipped.size()));
  EXPECT_STREQ(from_zip.GetName(1), L"Window");
  XmlMarkup converted;
  // An already converted text carries the mark as the single character U+FEFF, which is dropped as
  // well.
  ASSERT_TRUE(converted.Load(L"\uFEFF<Window/>"));

  // Three bytes of mark are not an empty file: this loads as a document without elements, unlike
  // empty.xml above. The load also replaces the document that from_file refers to, so that node
  // must not be used from here on.
  ASSERT_TRUE(markup_.LoadFromFile(L"only_bom.xml"));
  EXPECT_EQ(markup_.count(), 1u);
}

TEST_F(XmlMarkupFileTest, PathsStayInsideTheResourceRoot) {
  dir_.WriteFile("skins/main/main.xml", "<Window/>");
  dir_.WriteFile("outside.xml", "<Window/>");
  // Moves the root down to "skins", which leaves outside.xml one level above it.
  ui::GlobalManager::SetResourcePath(Wide(dir_.Join("skins")));
  EXPECT_TRUE(markup_.LoadFromFile(L"main\\main.xml"));
  // ".." is accepted as long as the path as a whole does not climb above the root.
  EXPECT_TRUE(markup_.LoadFromFile(L"main/../main/main.xml"));
  // A full path is not resolved against the root and opens although the file lies outside it.
  EXPECT_TRUE(markup_.LoadFromFile(Wide(dir_.Join("outside.xml"))));
  for (const wchar_t* path : {L"..\\outside.xml", L"main/../../outside.xml", L"missing.xml"}) {
    EXPECT_FALSE(markup_.LoadFromFile(path)) << path;
    // Climbing out of the root gives the same message as a file that does not exist.
    EXPECT_EQ(markup_.last_error_message(), L"Error opening file") << path;
  }
}

TEST_F(XmlMarkupFileTest, InvalidUtf8AndNulBytesAreContained) {
  // The length of 14 takes in the NUL at offset 11 and two characters after it. The count of 2
  // below shows that parsing ends at the NUL.
  dir_.WriteFile("bad.xml", std::string("<a v=\"\xFF\xFE\"/>\0<b/>", 14));
  ASSERT_TRUE(markup_.LoadFromFile(L"bad.xml"));
  EXPECT_EQ(markup_.count(), 2u);
  XmlMarkupNode node(&markup_, 1);
  node.ReadAttributes();
  // Each invalid byte becomes a replacement character of its own.
  EXPECT_STREQ(node.GetAttributeValue(0), L"\uFFFD\uFFFD");
}

}  // namespace
