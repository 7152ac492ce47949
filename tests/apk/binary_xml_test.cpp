/*
 * Checks that binary XML built in memory comes back from ParseBinaryXml as the same elements,
 * attributes and strings. Documents come from XmlBuilder, with either string encoding and with
 * attribute names kept or stripped, and attributes are then looked up with FindAndroidAttribute.
 * The lookup tests depend on one rule: a resource id decides before a name does.
 */
#include "apk/binary_xml.h"

#include <gtest/gtest.h>

#include "tests/apk/res_builder.h"

namespace droplet {
namespace {

using test::AndroidAttr;
using test::AndroidString;
using test::PlainString;
using test::XmlBuilder;

constexpr std::uint32_t kNameId = 0x01010003, kVersionCodeId = 0x0101021b;

// Two children that follow each other under one root show whether the parser closes the first
// before it opens the second. Boolean true is stored with all bits set.
std::string Manifest(bool utf8, bool stripNames) {
  return XmlBuilder(utf8, stripNames)
      .Namespace("android", std::string(kAndroidNamespace))
      .Start("manifest", {PlainString("package", test::Utf8(u8"org.example.中文")),
                          AndroidAttr("versionCode", kVersionCodeId, {ResValue::IntDec, 42})})
      .Start("uses-permission", {AndroidString("name", kNameId, "android.permission.INTERNET")})
      .End()
      .Start("application", {AndroidAttr("icon", 0x01010002, test::Ref(0x7f020000)),
                             AndroidAttr("debuggable", 0x0101000f, {ResValue::Boolean, 0xFFFFFFFF})})
      .End()
      .End()
      .Bytes();
}

TEST(BinaryXmlTest, ReadsElementsAttributesAndNamespacesFromEitherPoolAndWithStrippedNames) {
  for (const bool utf8 : {false, true}) {
    for (const bool strip : {false, true}) {
      SCOPED_TRACE(testing::Message() << "utf8=" << utf8 << " strip=" << strip);
      const BinaryXmlResult parsed = ParseBinaryXml(Manifest(utf8, strip));
      // A failed parse must stop the test here, because the lines below index into the elements.
      ASSERT_EQ(parsed.error, ApkError::None);
      const BinaryXml& xml = parsed.xml;
      // Elements are listed in the order they start, so the manifest is 0, the permission 1 and
      // the application 2.
      ASSERT_EQ(xml.elements.size(), 3u);
      ASSERT_EQ(xml.namespaces.size(), 1u);
      EXPECT_EQ(xml.namespaces[0].prefix, "android");
      EXPECT_EQ(xml.namespaces[0].uri, kAndroidNamespace);

      const XmlElement& root = xml.elements[0];
      EXPECT_EQ(root.name, "manifest");
      EXPECT_EQ(root.depth, 0u);
      EXPECT_EQ(root.attributes[0].text, test::Utf8(u8"org.example.中文"));
      const XmlAttribute* code = FindAndroidAttribute(root, kVersionCodeId, "versionCode");
      ASSERT_NE(code, nullptr);
      EXPECT_EQ(code->value.type, ResValue::IntDec);
      EXPECT_EQ(code->value.data, 42u);
      // A stripped name reads as empty, so the lookup above can only have matched the id.
      EXPECT_EQ(code->name, strip ? "" : "versionCode");

      const XmlElement& permission = xml.elements[1];
      EXPECT_EQ(permission.depth, 1u);
      EXPECT_EQ(permission.parent, 0u);
      const XmlAttribute* name = FindAndroidAttribute(permission, kNameId, "name");
      ASSERT_NE(name, nullptr);
      EXPECT_EQ(name->text, "android.permission.INTERNET");

      const XmlElement& application = xml.elements[2];
      // The parent is an index into the elements. It is 0 again because the permission ended
      // before this element started.
      EXPECT_EQ(application.parent, 0u);
      const XmlAttribute* icon = FindAndroidAttribute(application, 0x01010002, "icon");
      ASSERT_NE(icon, nullptr);
      EXPECT_TRUE(icon->value.IsReference());
      // The parser leaves a reference as its id; following it takes a resource table.
      EXPECT_EQ(icon->value.data, 0x7f020000u);
    }
  }
}

TEST(BinaryXmlTest, FindsByNameOnlyWhereTheAttributeHasNoResourceId) {
  // An attribute with another id but the asked-for name is not the one asked for.
  const std::string bytes = XmlBuilder()
                                .Start("manifest", {AndroidAttr("versionCode", 0x01010999, test::Int(1)),
                                                    PlainString("versionName", "1.0")})
                                .End()
                                .Bytes();
  const BinaryXmlResult parsed = ParseBinaryXml(bytes);
  ASSERT_EQ(parsed.error, ApkError::None);
  // The name matches, but the attribute's id 0x01010999 is not 0x0101021b, so nothing is found.
  EXPECT_EQ(FindAndroidAttribute(parsed.xml.elements[0], kVersionCodeId, "versionCode"), nullptr);
  EXPECT_EQ(FindAndroidAttribute(parsed.xml.elements[0], 0x0101021c, "versionName"), nullptr);  // not android:
}

TEST(BinaryXmlTest, DecodesLongAndNonBmpStringsOfBothPools) {
  for (const bool utf8 : {false, true}) {
    // A length of two bytes in UTF-8, of two units in UTF-16.
    const std::string longText(utf8 ? 30000 : 40000, 'x');
    const std::string bytes =
        XmlBuilder(utf8).Start("manifest", {PlainString("a", longText), PlainString("b", test::Utf8(u8"表情😀"))}).End().Bytes();
    const BinaryXmlResult parsed = ParseBinaryXml(bytes);
    ASSERT_EQ(parsed.error, ApkError::None) << utf8;
    EXPECT_EQ(parsed.xml.elements[0].attributes[0].text.size(), longText.size());
    // The emoji is a surrogate pair in UTF-16 and four bytes in UTF-8; both pools must give the
    // same UTF-8 text.
    EXPECT_EQ(parsed.xml.elements[0].attributes[1].text, test::Utf8(u8"表情😀"));
  }
}

}  // namespace
}  // namespace droplet
