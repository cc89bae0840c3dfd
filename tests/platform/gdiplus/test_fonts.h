#pragma once

// A fixed set of fonts for the tests of text, so that measures do not depend on the machine:
// DejaVu Sans (Latin and Arabic; also what "sans-serif" means), Noto Sans CJK and Loma (Thai),
// regular and bold, from their Debian packages.

namespace test_fonts {

// Points this process's fontconfig at a configuration that names only those files and drops any
// font map built before. False, with a test failure saying which, when a file is missing. Safe to
// call from every test; the set-up is made once.
bool UseTestFonts();

}  // namespace test_fonts
