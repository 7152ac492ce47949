/*
 * Checks a text-to-text edit that makes one desktop file the default for a MIME type; no file is
 * touched. Each table row gives the list before and after, and the comparison covers the whole
 * text, so a changed comment, group or line ending elsewhere fails the row. A separate test feeds
 * a result back in to show that the edit is stable.
 */
#include "association/mime_apps_list.h"

#include <gtest/gtest.h>

namespace droplet {
namespace {

constexpr const char* kType = "application/vnd.android.package-archive";
// Has no line ending, so that each case can add the one it expects, "\n" or "\r\n".
constexpr const char* kOurs = "application/vnd.android.package-archive=droplet.desktop;";

struct EditCase {
  // Becomes the last part of the test name, so it must be unique in the table and made of letters,
  // digits or underscores.
  const char* label;
  std::string before;
  std::string after;
};

class MimeAppsListEdit : public ::testing::TestWithParam<EditCase> {};

TEST_P(MimeAppsListEdit, SetsOnlyOurLine) {
  EXPECT_EQ(WithDefaultApplication(GetParam().before, kType, "droplet.desktop"), GetParam().after);
}

// A std::string, because joining a literal to the plain pointer kOurs with + would not compile.
const std::string ours = kOurs;

// The cases fix where the line goes. A missing group is appended after one blank line, with the
// last line ended first if necessary. In an existing group, a new line follows the last entry and
// comes before the blank line that separates the next group; an existing entry is replaced where
// it stands. The same key under "[Added Associations]" is left alone, since only the default group
// counts.
INSTANTIATE_TEST_SUITE_P(
    MimeAppsList, MimeAppsListEdit,
    ::testing::Values(
        EditCase{"NoFile", "", "[Default Applications]\n" + ours + "\n"},
        EditCase{"GroupMissing",
                 "[Added Associations]\ntext/plain=gedit.desktop;\n",
                 "[Added Associations]\ntext/plain=gedit.desktop;\n\n[Default Applications]\n" + ours + "\n"},
        EditCase{"GroupMissingNoFinalNewline",
                 "[Added Associations]\ntext/plain=gedit.desktop;",
                 "[Added Associations]\ntext/plain=gedit.desktop;\n\n[Default Applications]\n" + ours + "\n"},
        EditCase{"AddedAtEndOfGroupBeforeNextGroup",
                 "# mine\n[Default Applications]\ntext/plain=gedit.desktop;\n\n[Added Associations]\n"
                 "application/vnd.android.package-archive=other.desktop;\n",
                 "# mine\n[Default Applications]\ntext/plain=gedit.desktop;\n" + ours +
                     "\n\n[Added Associations]\napplication/vnd.android.package-archive=other.desktop;\n"},
        EditCase{"ReplacedInPlace",
                 "[Default Applications]\napplication/vnd.android.package-archive=other.desktop;\n"
                 "text/plain=gedit.desktop;\n",
                 "[Default Applications]\n" + ours + "\ntext/plain=gedit.desktop;\n"},
        EditCase{"SpacesAroundKey",
                 "[Default Applications]\n  application/vnd.android.package-archive = other.desktop\n",
                 "[Default Applications]\n" + ours + "\n"},
        EditCase{"CrLfKept",
                 "[Default Applications]\r\napplication/vnd.android.package-archive=other.desktop;\r\n"
                 "text/plain=gedit.desktop;\r\n",
                 "[Default Applications]\r\n" + ours + "\r\ntext/plain=gedit.desktop;\r\n"},
        EditCase{"LastLineWithoutNewline",
                 "[Default Applications]\ntext/plain=gedit.desktop;",
                 "[Default Applications]\ntext/plain=gedit.desktop;\n" + ours + "\n"},
        EditCase{"LookAlikesUntouched",
                 "[Default Applications]\n#application/vnd.android.package-archive=old.desktop;\n"
                 "application/vnd.android.package-archive-x=x.desktop;\n",
                 "[Default Applications]\n#application/vnd.android.package-archive=old.desktop;\n"
                 "application/vnd.android.package-archive-x=x.desktop;\n" + ours + "\n"},
        // A later copy of the key would win over ours, so only the first is kept.
        EditCase{"DuplicatesAcrossRepeatedGroup",
                 "[Default Applications]\napplication/vnd.android.package-archive=a.desktop;\n"
                 "[Default Applications]\napplication/vnd.android.package-archive=b.desktop;\n"
                 "text/plain=gedit.desktop;\n",
                 "[Default Applications]\n" + ours + "\n[Default Applications]\ntext/plain=gedit.desktop;\n"}),
    [](const auto& info) { return std::string(info.param.label); });

// The first call has to add the line and the second has to recognise it. An edit that always
// appended would pass a single run but fail here.
TEST(MimeAppsList, EditingTwiceChangesNothingMore) {
  const std::string once = WithDefaultApplication("[Default Applications]\ntext/plain=gedit.desktop;\n", kType,
                                                  "droplet.desktop");
  EXPECT_EQ(WithDefaultApplication(once, kType, "droplet.desktop"), once);
}

}  // namespace
}  // namespace droplet
