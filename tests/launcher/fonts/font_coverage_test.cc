// Every text of every language file, laid out the way the UI lays text out, with only the fonts
// the launcher installs from its executable and a system's default face: not one character may
// come out as a missing glyph.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "launcher/system/fonts.h"
#include "launcher/system/ui_font_faces.h"
#include "platform/gdiplus/font.h"
#include "platform/gdiplus/pango_fonts.h"
#include "platform/win32/native_path.h"
#include "tests/platform/scoped_user_folders.h"
#include "tests/support/temp_dir.h"

// After every Windows header: glib's TRUE and FALSE macros would break them.
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

namespace {

const char* const kLanguages[] = {"en", "zh_CN", "ja", "ko",    "zh_TW", "vi", "fr", "id", "it",
                                  "es", "tr",    "th", "pt_BR", "ar",    "ru", "de", "pl", "ms"};

// Stands for the face a system falls back on: Latin, Greek and Cyrillic and, like many such faces,
// no Arabic, so that every other script has to come from the launcher's own fonts.
constexpr char kDefaultFaceFile[] = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
constexpr char kDefaultFamily[] = "DejaVu Serif";

struct LanguageText {
  std::string id;
  std::string text;
};

std::vector<LanguageText> ReadLanguageFile(const std::string& code) {
  std::ifstream file(std::string(LANGUAGE_SOURCE_DIR) + "/" + code + ".ini");
  std::vector<LanguageText> texts;
  std::string line;
  while (std::getline(file, line)) {
    size_t equals = line.find('=');
    if (line.empty() || line[0] == ';' || equals == std::string::npos)
      continue;
    texts.push_back({line.substr(0, equals), line.substr(equals + 1)});
  }
  return texts;
}

std::string Configuration(const TempDir& folder) {
  return "<?xml version=\"1.0\"?>\n<fontconfig>\n  <dir>" + folder.Join("system") +
         "</dir>\n  <cachedir>" + folder.Join("fontconfig") +
         "</cachedir>\n  <alias><family>sans-serif</family><prefer><family>" + kDefaultFamily +
         "</family></prefer></alias>\n</fontconfig>\n";
}

// Pango's per-thread font map would be counted by the leak checks once its thread is gone.
void ReleaseFontMap() {
  pango_cairo_font_map_set_default(nullptr);
}

// A font system that knows the default face alone, then the launcher's own installation, which
// writes its fonts from the executable's resources, adds them for the process and names the UI
// faces.
bool InstallLauncherFonts() {
  static TempDir folder;
  static ScopedUserFolders folders(folder.path());
  static ScopedWorkingDir working(folder.path());
  folder.WriteFile("system/.keep", "");
  std::string link = folder.Join("system/default.ttf");
  if (::access(kDefaultFaceFile, R_OK) != 0 || ::symlink(kDefaultFaceFile, link.c_str()) != 0) {
    ADD_FAILURE() << "missing " << kDefaultFaceFile << " (scripts/install.sh installs it)";
    return false;
  }
  folder.WriteFile("fonts.conf", Configuration(folder));
  ::setenv("FONTCONFIG_FILE", folder.Join("fonts.conf").c_str(), 1);
  if (!FcInitReinitialize()) {
    ADD_FAILURE() << "fontconfig refused the test configuration";
    return false;
  }
  if (!InstallFonts()) {
    ADD_FAILURE() << "the launcher's fonts did not install";
    return false;
  }
  pango_cairo_font_map_set_default(nullptr);
  std::atexit(ReleaseFontMap);
  return true;
}

class FontCoverageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static const bool installed = InstallLauncherFonts();
    ASSERT_TRUE(installed);
  }

  // Glyphs that no font of the font system has for the text, in the UI's regular or bold face.
  static int MissingGlyphs(const std::string& text, bool bold) {
    gdiplus_text::FontFace face;
    face.family = UiFontFaces[bold ? kSystemBoldFace : kSystemRegularFace];
    face.pixel_size = 16;
    face.style = bold ? Gdiplus::FontStyleBold : Gdiplus::FontStyleRegular;
    PangoContext* context = gdiplus_text::NewTextContext(nullptr, true);
    PangoLayout* layout = pango_layout_new(context);
    PangoFontDescription* description = gdiplus_text::NewFontDescription(face);
    pango_layout_set_font_description(layout, description);
    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
    int missing = pango_layout_get_unknown_glyphs_count(layout);
    pango_font_description_free(description);
    g_object_unref(layout);
    g_object_unref(context);
    return missing;
  }
};

TEST_F(FontCoverageTest, TheUiFacesAreTheLaunchersOwn) {
  EXPECT_FALSE(UiFontFaces[kSystemRegularFace].empty());
  EXPECT_FALSE(UiFontFaces[kSystemBoldFace].empty());
  EXPECT_NE(UiFontFaces[kSystemRegularFace], std::wstring(L"DejaVu Serif"));
}

// Ethiopic is in none of the fonts: were the machine's own fonts reachable, or missing glyphs
// not counted, the check below would pass for nothing.
TEST_F(FontCoverageTest, AScriptThatNoFontCarriesShowsAsMissing) {
  EXPECT_GT(MissingGlyphs("ሰላም", false), 0);
}

TEST_F(FontCoverageTest, EveryLanguageDrawsEveryCharacter) {
  for (const char* code : kLanguages) {
    std::vector<LanguageText> texts = ReadLanguageFile(code);
    ASSERT_FALSE(texts.empty()) << code;
    std::string all;
    for (const LanguageText& text : texts)
      all += text.text + "\n";
    for (bool bold : {false, true}) {
      if (MissingGlyphs(all, bold) == 0)
        continue;
      for (const LanguageText& text : texts) {
        EXPECT_EQ(MissingGlyphs(text.text, bold), 0)
            << code << " " << text.id << (bold ? " (bold)" : "") << ": " << text.text;
      }
    }
  }
}

}  // namespace
