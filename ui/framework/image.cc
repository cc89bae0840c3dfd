/*
 * Keeps the drawing settings of one image and fills them from a skin's attribute text.
 * ParseImageAttributes walks the text pair by pair: ReadPair cuts out a name and its quoted value
 * and moves the position past them, and ApplyAttribute writes the value to the matching field.
 * Fields not named keep what they held, so a caller that wants defaults calls Reset first.
 */
#include "ui/framework/image.h"

#include <cerrno>
#include <climits>
#include <cwchar>

#include "ui/core/dpi_scale.h"
#include "ui/framework/attribute_reader.h"

namespace ui {

void Image::Init() {
  attribute_text.clear();
  file_name.clear();
  dest = source = corner = {0, 0, 0, 0};
  image_info.reset();
  current_frame = 0;
  playing = false;
  loops_played = 0;
  // Comes last, so that dest and source end at -1, which stands for not set, and not at the zeros
  // above.
  Reset();
}

void Image::Reset() {
  attribute_text.clear();
  file_name.clear();
  fade = 255;
  xtiled = false;
  ytiled = false;
  dest = {-1, -1, -1, -1};
  source = {-1, -1, -1, -1};
  corner = {0, 0, 0, 0};
  play_count = -1;
}

void Image::ClearCache() {
  // Gives up this share only; the decoded image lives on while another Image holds it.
  image_info.reset();
  current_frame = 0;
  playing = false;
  loops_played = 0;
}

namespace {

constexpr wchar_t kQuote = L'\'';

bool IsBlank(wchar_t c) {
  return c <= L' ';
}

// As a 32-bit unsigned long reads it, which skins were written against: a minus sign negates
// modulo 2^32 and a magnitude past 32 bits saturates.
unsigned int ReadUnsigned(const std::wstring& text) {
  errno = 0;
  const wchar_t* start = text.c_str();
  wchar_t* stop = nullptr;
  // wcstoull itself negates for a minus sign, so the magnitude is recovered below to test it
  // against 32 bits. For "-5" it yields 2^64 - 5, the magnitude is 5 and the result 2^32 - 5,
  // which as a fade becomes 251.
  unsigned long long value = std::wcstoull(start, &stop, 10);
  if (errno == ERANGE)
    return UINT_MAX;
  // The terminating null counts as blank too, so it needs its own test to stop the loop.
  while (IsBlank(*start) && *start)
    ++start;
  bool negative = *start == L'-';
  unsigned long long magnitude = negative ? 0 - value : value;
  if (magnitude > UINT_MAX)
    return UINT_MAX;
  unsigned int result = static_cast<unsigned int>(magnitude);
  return negative ? 0u - result : result;
}

struct ParseState {
  // Holds for the dest pairs that follow it: a destscale='false' written after dest comes too late
  // for that dest.
  bool dest_scale = true;
};

void ApplyAttribute(Image& image,
                    const std::wstring& name,
                    const std::wstring& value,
                    ParseState& state) {
  if (name == L"file" || name == L"res") {
    image.file_name = value;
  } else if (name == L"destscale") {
    state.dest_scale = value == L"true";
  } else if (name == L"dest") {
    image.dest = ReadAttributeRect(value);
    if (state.dest_scale)
      DpiScale::GetInstance().ScaleRect(image.dest);
  } else if (name == L"source") {
    image.source = ReadAttributeRect(value);
  } else if (name == L"corner") {
    image.corner = ReadAttributeRect(value);
  } else if (name == L"fade") {
    image.fade = static_cast<BYTE>(ReadUnsigned(value) & 0xFF);
  } else if (name == L"xtiled") {
    image.xtiled = value == L"true";
  } else if (name == L"ytiled") {
    image.ytiled = value == L"true";
  } else if (name == L"playcount") {
    image.play_count = ReadAttributeInt(value);
  }
}

size_t SkipBlanks(const std::wstring& text, size_t pos) {
  while (pos < text.size() && IsBlank(text[pos]))
    ++pos;
  return pos;
}

// Reads one name='value' pair at pos; false when the text is malformed there.
bool ReadPair(const std::wstring& text, size_t& pos, std::wstring& name, std::wstring& value) {
  size_t name_end = pos;
  while (name_end < text.size() && text[name_end] != L'=' && !IsBlank(text[name_end]))
    ++name_end;
  name = text.substr(pos, name_end - pos);
  pos = SkipBlanks(text, name_end);
  if (pos >= text.size() || text[pos] != L'=')
    return false;
  pos = SkipBlanks(text, pos + 1);
  if (pos >= text.size() || text[pos] != kQuote)
    return false;
  size_t closing = text.find(kQuote, pos + 1);
  if (closing == std::wstring::npos)
    return false;
  value = text.substr(pos + 1, closing - pos - 1);
  pos = closing + 1;
  return true;
}

}  // namespace

void ParseImageAttributes(Image& image, const std::wstring& text) {
  ParseState state;
  size_t pos = 0;
  while (true) {
    pos = SkipBlanks(text, pos);
    if (pos >= text.size())
      return;
    std::wstring name;
    std::wstring value;
    if (!ReadPair(text, pos, name, value))
      return;
    // An empty value, as in file='', leaves the field as it was.
    if (!value.empty())
      ApplyAttribute(image, name, value, state);
    // Only a plain space may follow a pair; a tab there ends the parse, though further blanks
    // after that space are skipped.
    if (pos >= text.size() || text[pos] != L' ')
      return;
    ++pos;
  }
}

}  // namespace ui
