// Parses a typical skin and a 4 MiB document with the framework's parser and with pugixml in the
// same run, and prints the time per parse of each and their ratio.
// Usage: bench_xml_parse [skin file]

#include <pugixml.hpp>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "base/code_page_conversion.h"
#include "ui/core/utf8_to_wide.h"
#include "ui/core/xml_markup.h"

namespace {

// A file that cannot be opened gives an empty string, which main takes as the failure.
std::string ReadFile(const char* path) {
  std::ifstream input(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
}

// Rows of controls with attributes, entities and data, up to just below the 4 MiB file limit.
std::string LargeDocument() {
  std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Window size=\"1280,720\">\n";
  const std::string tail = "</Window>\n";
  for (int row = 0;; ++row) {
    std::string id = std::to_string(row);
    std::string element =
        "  <HBox name=\"row_" + id + "\" height=\"40\" childmargin=\"8\">\n" +
        "    <Label name=\"label_" + id + "\" text=\"Tom &amp; Jerry &quot;" + id +
        "&quot;\" font=\"system_14\" normaltextcolor=\"white\"/>\n" + "    <Button name=\"btn_" +
        id + "\" class=\"btn_blue\" textid=\"STRING_CONFIRM\" cursortype=\"hand\"/>\n" +
        "    <Text>value &lt;" + id + "&gt;</Text>\n  </HBox>\n";
    // The closing tag is counted before the row is added, so the document ends on a whole row and
    // never exceeds the limit.
    if (text.size() + element.size() + tail.size() > ui::XmlMarkup::kMaxFileBytes) {
      break;
    }
    text += element;
  }
  return text + tail;
}

// Returns the mean time over the rounds, or -1 as soon as one parse fails. The callable's check of
// its result is timed with the parse.
template <typename Parse>
double MicrosecondsPerParse(int rounds, Parse parse) {
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < rounds; ++i) {
    if (!parse()) {
      std::fprintf(stderr, "parse failed\n");
      return -1;
    }
  }
  std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / rounds;
}

void Compare(const char* name, const std::string& utf8, int rounds) {
  // Converted once, outside the timing, so the figure for Load has no conversion in it.
  std::wstring wide = tbase::UTF8ToUTF16(utf8);
  // Both parsers keep their object across rounds, so each load after the first replaces an earlier
  // document.
  ui::XmlMarkup markup;
  pugi::xml_document document;
  double ours_utf8 = MicrosecondsPerParse(
      rounds, [&] { return markup.LoadFromUtf8(utf8.data(), utf8.size()) && markup.count() > 1; });
  // The conversion alone, into a fresh buffer as each load makes, shows what the parse loop adds.
  double conversion = MicrosecondsPerParse(rounds, [&] {
    // One wide character per byte is enough, since no UTF-8 sequence decodes to more units than it
    // has bytes. The extra one holds the terminator.
    std::unique_ptr<wchar_t[]> text(new wchar_t[utf8.size() + 1]);
    size_t length = ui::Utf8ToWide(utf8.data(), utf8.size(), text.get());
    text[length] = 0;
    // Looking at the converted text makes the result depend on it, so the compiler has no ground
    // to drop the work.
    return length > 0 && text[length / 2] != 0;
  });
  double ours_wide =
      MicrosecondsPerParse(rounds, [&] { return markup.Load(wide.c_str()) && markup.count() > 1; });
  // The encoding is named, so pugixml does not have to detect it. load_buffer parses a copy of its
  // own and leaves utf8 unchanged for the next round.
  double theirs = MicrosecondsPerParse(rounds, [&] {
    return document.load_buffer(utf8.data(), utf8.size(), pugi::parse_default,
                                pugi::encoding_utf8) &&
           document.first_child();
  });
  // The count left by the last wide load is one above the number of elements, hence the
  // subtraction here and the checks for more than 1.
  std::printf("%s (%zu bytes, %u elements, %d rounds)\n", name, utf8.size(), markup.count() - 1,
              rounds);
  std::printf("  XmlMarkup::LoadFromUtf8: %10.1f us/parse\n", ours_utf8);
  std::printf("    of which the conversion: %7.1f us\n", conversion);
  std::printf("  XmlMarkup::Load (wide):  %10.1f us/parse\n", ours_wide);
  std::printf("  pugixml load_buffer:     %10.1f us/parse\n", theirs);
  // A ratio above 1 means that the framework's parser took longer than pugixml.
  std::printf("  ratio LoadFromUtf8 / pugixml: %.2f   Load / pugixml: %.2f\n", ours_utf8 / theirs,
              ours_wide / theirs);
}

}  // namespace

int main(int argc, char** argv) {
  const char* skin_path = argc > 1 ? argv[1] : LAUNCHER_TYPICAL_SKIN;
  std::string skin = ReadFile(skin_path);
  if (skin.empty()) {
    std::fprintf(stderr, "cannot read %s\n", skin_path);
    return 1;
  }
  Compare("typical skin", skin, 2000);
  // Far fewer rounds than for the skin, since each parse covers nearly 4 MiB.
  Compare("4 MiB document", LargeDocument(), 40);
  return 0;
}
