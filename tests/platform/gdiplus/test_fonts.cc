/*
 * Gives the test process a private fontconfig set-up, so that text measures come from known font
 * files. The fonts are linked into a temporary folder, a configuration naming that folder is
 * written, and fontconfig is reloaded from it before Pango's default font map is dropped. The work
 * runs once per process and its result is kept for later callers.
 */
#include "tests/platform/gdiplus/test_fonts.h"

#include "tests/support/temp_dir.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <pango/pangocairo.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace test_fonts {

namespace {

constexpr const char* kFontFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc",
    "/usr/share/fonts/truetype/tlwg/Loma.ttf",
    "/usr/share/fonts/truetype/tlwg/Loma-Bold.ttf",
};

std::string Configuration(const TempDir& folder) {
  return "<?xml version=\"1.0\"?>\n"
         "<fontconfig>\n"
         "  <dir>" +
         folder.Join("fonts") +
         "</dir>\n"
         "  <cachedir>" +
         folder.Join("cache") +
         "</cachedir>\n"
         "  <alias><family>sans-serif</family><prefer><family>DejaVu Sans</family></prefer>"
         "</alias>\n"
         "</fontconfig>\n";
}

// Links the files into a folder of the set-up's own, since a configuration names folders.
bool LinkFonts(const TempDir& folder) {
  folder.WriteFile("fonts/.keep", "");
  bool all = true;
  for (const char* file : kFontFiles) {
    std::string name = file;
    // Keeps the part after the last slash, so Loma.ttf from the tlwg folder becomes
    // fonts/Loma.ttf.
    std::string link = folder.Join("fonts/" + name.substr(name.rfind('/') + 1));
    // A symlink can be made to a file that does not exist, so readability is tested first. The
    // loop goes on after a failure to report every missing font in one run.
    if (::access(file, R_OK) != 0 || ::symlink(file, link.c_str()) != 0) {
      ADD_FAILURE() << "missing test font " << file << " (scripts/install.sh installs it)";
      all = false;
    }
  }
  return all;
}

// Pango's font map and fontconfig keep their caches to the end; the leak checks would count them.
void ReleaseFonts() {
  pango_cairo_font_map_set_default(nullptr);
  FcFini();
}

bool SetUp() {
  // Static, because fontconfig goes on using the folder after this function returns.
  static TempDir folder;
  if (!LinkFonts(folder))
    return false;
  folder.WriteFile("fonts.conf", Configuration(folder));
  ::setenv("FONTCONFIG_FILE", folder.Join("fonts.conf").c_str(), 1);
  if (!FcInitReinitialize()) {
    ADD_FAILURE() << "fontconfig refused the test configuration";
    return false;
  }
  pango_cairo_font_map_set_default(nullptr);
  // Registered after the folder was built, so at exit it runs before the folder is destroyed.
  std::atexit(ReleaseFonts);
  return true;
}

}  // namespace

bool UseTestFonts() {
  // A failed set-up is remembered too: later calls return false without trying again.
  static const bool ready = SetUp();
  return ready;
}

}  // namespace test_fonts
