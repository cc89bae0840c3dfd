/*
 * Parses an XML document in place: the wide text sits in one buffer, names, values and data become
 * terminated strings inside it, and elements_ records elements as offsets into that buffer plus
 * the indexes of their relatives. A load drops the old document, fills text_ and calls Parse,
 * which starts the recursive ParseElement; that relies on ParseAttributes, ParseData and
 * CloseElement, all moving one shared position forward. Because they overwrite markup as they go,
 * a text can be parsed only once. When parsing fails, SetError keeps the reason and the
 * half-parsed document is released.
 */
#include "ui/core/xml_markup.h"

#include <array>
#include <climits>
#include <cstring>
#include <cwchar>
#include <cwctype>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/win32/file_api.h"
#include "platform/win32/handle.h"
#include "ui/core/global_manager.h"
#include "ui/core/resource_path.h"
#include "ui/core/utf8_to_wide.h"

namespace ui {

namespace {

constexpr size_t kMaxErrorMessage = 99;
constexpr size_t kMaxErrorLocation = 49;

// Zero is left out so that SkipBlanks stops at the end of the text.
bool IsBlank(wchar_t c) {
  return c >= 1 && c <= 32;
}

// Letters, digits, "_" and ":" of the ASCII range, looked up rather than compared.
constexpr std::array<bool, 128> kAsciiIdentifierChars = [] {
  std::array<bool, 128> table{};
  for (int c = 0; c < 128; ++c) {
    table[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == ':';
  }
  return table;
}();

bool IsIdentifierChar(wchar_t c) {
  // The unsigned cast keeps a negative wchar_t from indexing the table. '-' and '.' are not in it,
  // so they end a name.
  if (static_cast<uint32_t>(c) < 0x80) {
    return kAsciiIdentifierChars[static_cast<size_t>(c)];
  }
  return std::iswalnum(static_cast<wint_t>(c));
}

void SkipBlanks(wchar_t*& position) {
  while (IsBlank(*position)) {
    ++position;
  }
}

void SkipIdentifier(wchar_t*& position) {
  while (IsIdentifierChar(*position)) {
    ++position;
  }
}

struct Entity {
  const wchar_t* text;
  size_t length;
  wchar_t character;
};

constexpr Entity kEntities[] = {
    {L"&amp;", 5, L'&'},  {L"&lt;", 4, L'<'},    {L"&gt;", 4, L'>'},
    {L"&quot;", 6, L'"'}, {L"&apos;", 6, L'\''},
};

// The text is terminated, so a comparison stops at its end before it can read past it.
bool StartsWith(const wchar_t* text, const wchar_t* prefix, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    if (text[i] != prefix[i]) {
      return false;
    }
  }
  return true;
}

const Entity* MatchEntity(const wchar_t* position) {
  for (const Entity& entity : kEntities) {
    if (StartsWith(position, entity.text, entity.length)) {
      return &entity;
    }
  }
  return nullptr;
}

// The text keeps a few terminators past its end, so that a scan may read whole blocks.
constexpr size_t kTextPadding = 4;

std::unique_ptr<wchar_t[]> AllocateText(size_t length) {
  auto text = std::make_unique_for_overwrite<wchar_t[]>(length + 1 + kTextPadding);
  std::wmemset(text.get() + length, 0, 1 + kTextPadding);
  return text;
}

// Steps over data up to its end character, an entity or a terminator, four characters at a time.
wchar_t* SkipPlainData(wchar_t* position, wchar_t end_char) {
#if defined(__SSE2__)
  const __m128i end = _mm_set1_epi32(end_char);
  const __m128i ampersand = _mm_set1_epi32(L'&');
  const __m128i zero = _mm_setzero_si128();
  for (;; position += 4) {
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(position));
    __m128i stop =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi32(block, end), _mm_cmpeq_epi32(block, zero)),
                     _mm_cmpeq_epi32(block, ampersand));
    // One bit per character: if characters 1 and 3 match, the mask is 0b1010 and the count of
    // trailing zeros gives 1, the first stop. The loop needs no length, because the terminator
    // itself is a stop.
    int mask = _mm_movemask_ps(_mm_castsi128_ps(stop));
    if (mask != 0) {
      return position + __builtin_ctz(static_cast<unsigned>(mask));
    }
  }
#else
  while (*position && *position != end_char && *position != L'&') {
    ++position;
  }
  return position;
#endif
}

bool ReadWholeFile(HANDLE file, uint64_t size, std::string& bytes) {
  bytes.resize(size);
  DWORD read = 0;
  // A short read counts as failure. The size narrows to 32 bits here, so the caller checks it
  // against kMaxFileBytes first.
  return ReadFile(file, bytes.data(), static_cast<DWORD>(size), &read, nullptr) && read == size;
}

}  // namespace

void XmlMarkup::Release() {
  text_.reset();
  elements_.reset();
  count_ = 0;
  capacity_ = 0;
}

// Copies a bounded part of both texts, because the location can point into text_, which is
// released after a failed parse. The result is false so that callers can return it directly.
bool XmlMarkup::SetError(const wchar_t* message, const wchar_t* location) {
  last_error_message_.assign(message, std::min(std::wcslen(message), kMaxErrorMessage));
  last_error_location_.clear();
  if (location) {
    last_error_location_.assign(location, std::min(std::wcslen(location), kMaxErrorLocation));
  }
  return false;
}

bool XmlMarkup::Load(const wchar_t* text) {
  Release();
  if (!text) {
    text = L"";
  }
  // A byte-order mark left by a conversion is not part of the document.
  if (*text == 0xFEFF) {
    ++text;
  }
  size_t length = std::wcslen(text);
  text_ = AllocateText(length);
  std::wmemcpy(text_.get(), text, length);
  if (!Parse()) {
    Release();
    return false;
  }
  return true;
}

bool XmlMarkup::LoadFromUtf8(const char* bytes, size_t size) {
  Release();
  if (size > 2 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
      static_cast<unsigned char>(bytes[1]) == 0xBB &&
      static_cast<unsigned char>(bytes[2]) == 0xBF) {
    bytes += 3;
    size -= 3;
  }
  // Converted straight into the document's own buffer, at most one character per byte; the text
  // ends at its first NUL, as every scan of the parser does.
  if (size > static_cast<size_t>(INT_MAX)) {
    size = 0;
  }
  text_ = AllocateText(size);
  text_[Utf8ToWide(bytes, size, text_.get())] = 0;
  if (!Parse()) {
    Release();
    return false;
  }
  return true;
}

bool XmlMarkup::LoadFromFile(const std::wstring& path) {
  Release();
  std::wstring full_path = path;
  if (IsRelativePath(path)) {
    // A relative path that climbs out of the resource folder fails with the same message as a
    // missing file; absolute paths skip this test.
    if (!StaysInsideFolder(path)) {
      return SetError(L"Error opening file", nullptr);
    }
    full_path = GlobalManager::GetResourcePath() + path;
  }
  HANDLE file = CreateFileW(full_path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return SetError(L"Error opening file", nullptr);
  }
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size) || size.QuadPart == 0) {
    CloseHandle(file);
    return SetError(L"File is empty", nullptr);
  }
  if (static_cast<uint64_t>(size.QuadPart) > kMaxFileBytes) {
    CloseHandle(file);
    return SetError(L"File too large", nullptr);
  }
  std::string bytes;
  bool complete = ReadWholeFile(file, static_cast<uint64_t>(size.QuadPart), bytes);
  CloseHandle(file);
  if (!complete) {
    return SetError(L"Could not read file", nullptr);
  }
  return LoadFromUtf8(bytes.data(), bytes.size());
}

bool XmlMarkup::Parse() {
  count_ = 0;
  // Takes index 0 as a placeholder, so that 0 can mean "no element" in the links and the first
  // real element gets index 1.
  ReserveElement();
  last_error_message_.clear();
  last_error_location_.clear();
  if (!text_) {
    text_ = AllocateText(0);
  }
  wchar_t* position = text_.get();
  return ParseElement(position, 0, 0);
}

const wchar_t* XmlMarkup::GetName(uint32_t element) const {
  return element < count_ ? text_.get() + elements_[element].start : L"";
}

const wchar_t* XmlMarkup::GetData(uint32_t element) const {
  return element < count_ ? text_.get() + elements_[element].data : L"";
}

uint32_t XmlMarkup::ReserveElement() {
  if (count_ == capacity_) {
    // Capacity goes 0, 500, 1250, 2375. Growing moves the array, so callers keep indexes, not
    // pointers or references to elements.
    capacity_ = capacity_ + capacity_ / 2 + 500;
    // Only the entries in use are copied; each new one is cleared as it is taken.
    auto grown = std::make_unique_for_overwrite<XmlElement[]>(capacity_);
    if (count_ > 0) {
      std::memcpy(grown.get(), elements_.get(), count_ * sizeof(XmlElement));
    }
    elements_ = std::move(grown);
  }
  elements_[count_] = XmlElement{};
  return count_++;
}

// Parses a run of siblings under the given parent and recurses for their children. On success it
// leaves the position at the "</" of the parent's closing tag, which the caller consumes, or at
// the end of the text.
bool XmlMarkup::ParseElement(wchar_t*& position, uint32_t parent, int depth) {
  if (depth > kMaxNestingDepth) {
    return SetError(L"Elements nested too deeply", position);
  }
  uint32_t previous = 0;
  for (;;) {
    SkipBlanks(position);
    // The text may end at the top level or among the children of element 1; deeper down its end is
    // an error.
    if (*position == 0 && parent < 2) {
      return true;
    }
    if (*position != L'<') {
      return SetError(L"Expected start tag", position);
    }
    if (position[1] == L'/') {
      return true;
    }
    *position++ = 0;
    SkipBlanks(position);
    if (*position == L'!' || *position == L'?') {
      const wchar_t* close = *position == L'!' ? L"->" : L"?>";
      wchar_t* found = std::wcsstr(position, close);
      // Both end marks have two characters; without one, the rest of the text is skipped.
      position = found ? found + 2 : position + std::wcslen(position);
      SkipBlanks(position);
      continue;
    }

    uint32_t element = ReserveElement();
    elements_[element].start = static_cast<uint32_t>(position - text_.get());
    elements_[element].parent = parent;
    if (previous) {
      elements_[previous].next_sibling = element;
    } else if (parent != 0) {
      elements_[parent].first_child = element;
    }
    wchar_t* name = position;
    SkipIdentifier(position);
    if (*position == 0) {
      return SetError(L"Error parsing element name", position);
    }
    size_t name_length = static_cast<size_t>(position - name);
    // The name's terminator waits until the element is done: in "<a>" this character is the '>'
    // that is still to be tested.
    wchar_t* name_end = position;
    if (!ParseAttributes(position)) {
      return false;
    }
    SkipBlanks(position);
    if (position[0] == L'/' && position[1] == L'>') {
      elements_[element].data = static_cast<uint32_t>(position - text_.get());
      *position = 0;
      position += 2;
    } else {
      if (*position != L'>') {
        return SetError(L"Expected start-tag closing", position);
      }
      ++position;
      elements_[element].data = static_cast<uint32_t>(position - text_.get());
      wchar_t* data_end = ParseData(position, L'<');
      // Without entities data_end is the '<' itself, which must still be read as markup; it
      // becomes the terminator later, in ParseElement or CloseElement. Decoded entities leave
      // data_end earlier, so it is terminated here.
      if (data_end < position) {
        *data_end = 0;
      }
      if (*position == 0 && parent >= 2) {
        return SetError(L"Expected end-tag start", position);
      }
      // Data is taken only up to the first child; text after a child fails with "Expected start
      // tag".
      if (*position != 0 && position[1] != L'/' && !ParseElement(position, element, depth + 1)) {
        return false;
      }
      if (*position != 0 && !CloseElement(position, name, name_length)) {
        return false;
      }
    }
    *name_end = 0;
    SkipBlanks(position);
    previous = element;
  }
}

// Expects the position at "</". The name has no terminator yet, so it is compared by length, and
// the '>' test then rejects a longer name: "</ab>" does not close "<a>".
bool XmlMarkup::CloseElement(wchar_t*& position, const wchar_t* name, size_t name_length) {
  *position = 0;
  position += 2;
  SkipBlanks(position);
  if (!StartsWith(position, name, name_length)) {
    return SetError(L"Unmatched closing tag", position);
  }
  position += name_length;
  SkipBlanks(position);
  if (*position != L'>') {
    return SetError(L"Unmatched closing tag", position);
  }
  ++position;
  return true;
}

bool XmlMarkup::ParseAttributes(wchar_t*& position) {
  if (*position == L'>' || *position == L'/') {
    return true;
  }
  *position++ = 0;
  SkipBlanks(position);
  while (*position && *position != L'>' && *position != L'/') {
    wchar_t* name_end = position;
    SkipIdentifier(name_end);
    position = name_end;
    SkipBlanks(position);
    if (*position != L'=') {
      return SetError(L"Error while parsing attributes", position);
    }
    // The order of the two writes matters: in a="1" name_end and equals are the same character,
    // and the terminator must win over the blank.
    wchar_t* equals = position;
    *equals = L' ';
    *name_end = 0;
    position = equals + 1;
    SkipBlanks(position);
    if (*position != L'"') {
      return SetError(L"Expected attribute value", position);
    }
    ++position;
    wchar_t* value_end = ParseData(position, L'"');
    if (*position == 0) {
      return SetError(L"Error while parsing attribute string", position);
    }
    *value_end = 0;
    // After decoding, the closing quote lies beyond the terminator: the value x&lt;y becomes x<y,
    // a terminator and three blanks, the last of them the old quote.
    if (value_end != position) {
      *position = L' ';
    }
    ++position;
    SkipBlanks(position);
  }
  return true;
}

// Decodes in place; the characters freed by shorter entities become blanks, so that the text
// between two terminated strings stays blank.
wchar_t* XmlMarkup::ParseData(wchar_t*& position, wchar_t end_char) {
  position = SkipPlainData(position, end_char);
  wchar_t* out = position;
  while (*position == L'&') {
    // Entities are decoded once: "&amp;lt;" becomes "&lt;", since the scan goes on after the first
    // ';'. An unknown entity keeps its '&' as text.
    const Entity* entity = MatchEntity(position);
    if (entity) {
      *out++ = entity->character;
      position += entity->length;
    } else {
      *out++ = *position++;
    }
    wchar_t* plain_end = SkipPlainData(position, end_char);
    size_t plain = static_cast<size_t>(plain_end - position);
    // The ranges can overlap, as out trails the position by the characters saved so far.
    std::wmemmove(out, position, plain);
    out += plain;
    position = plain_end;
  }
  for (wchar_t* blank = out + 1; blank < position; ++blank) {
    *blank = L' ';
  }
  return out;
}

}  // namespace ui
