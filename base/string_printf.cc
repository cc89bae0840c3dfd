/*
 * Walks a printf format once: plain characters are copied, and a conversion is parsed into a Spec,
 * its argument taken and the result appended to a temporary string. Numbers go to snprintf through
 * a rebuilt narrow format; strings and characters are cut, converted between wide and UTF-8 and
 * padded here. Arguments come from one shared va_list, so they must be taken once, in format order
 * and with their promoted type. The caller's string changes only if the whole format succeeds.
 */
#include "base/string_printf.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <vector>

#include "base/code_page_conversion.h"

namespace tbase {

namespace {

enum class Length { kNone, kChar, kShort, kLong, kLongLong, kSize, kMax, kPtrDiff, kLongDouble };

// One parsed conversion. A width or precision of -1 means none was given, which differs from 0:
// "%.0f" prints no decimals, "%f" six.
struct Spec {
  std::string flags;
  int width = -1;
  int precision = -1;
  Length length = Length::kNone;
  bool narrow_marker = false;  // 'h' before s or c
  bool wide_marker = false;    // 'l' or 'w' before s or c
  char conversion = 0;
};

template <typename Char>
class Formatter {
 public:
  // The list is held by pointer so that the helpers advance the same va_list; the caller keeps it
  // alive and ends it.
  Formatter(const Char* format, va_list* args) : format_(format), args_(args) {}

  // False on a format that breaks off, an unknown conversion or a text too long. The text may then
  // hold a partial result, which the caller must drop.
  bool Run(std::basic_string<Char>& text) {
    for (const Char* p = format_; *p; ++p) {
      if (*p != '%') {
        text += *p;
        continue;
      }
      if (p[1] == '%') {
        text += '%';
        ++p;
        continue;
      }
      Spec spec;
      // ParseSpec returns the position of the conversion character itself; the loop's ++p then
      // steps past it.
      p = ParseSpec(p + 1, &spec);
      if (!p || !Emit(spec, text))
        return false;
      if (text.size() >= kMaxFormattedChars)
        return false;
    }
    // Plain characters skip the check above through continue, so a text ending in them is tested
    // here.
    return text.size() < kMaxFormattedChars;
  }

 private:
  // Reads flags, width, precision, length and conversion in that order; '*' arguments are thus
  // taken before the value they apply to. Null when the format ends before its conversion, as in
  // "%5".
  const Char* ParseSpec(const Char* p, Spec* spec) {
    while (*p == '-' || *p == '+' || *p == ' ' || *p == '#' || *p == '0')
      spec->flags += static_cast<char>(*p++);
    if (*p == '*') {
      spec->width = va_arg(*args_, int);
      // A negative '*' width means left alignment: -8 becomes the flag '-' and width 8. INT32_MIN
      // cannot be negated in an int, so it becomes INT32_MAX.
      if (spec->width < 0) {
        spec->flags += '-';
        spec->width = spec->width == INT32_MIN ? INT32_MAX : -spec->width;
      }
      ++p;
    } else {
      p = ParseNumber(p, &spec->width);
    }
    if (*p == '.') {
      ++p;
      // A dot without digits means precision 0, because ParseNumber then leaves this value alone.
      // A negative '*' precision counts as none given.
      spec->precision = 0;
      if (*p == '*') {
        spec->precision = va_arg(*args_, int);
        if (spec->precision < 0)
          spec->precision = -1;
        ++p;
      } else {
        p = ParseNumber(p, &spec->precision);
        if (spec->precision < 0)
          spec->precision = 0;
      }
    }
    p = ParseLength(p, spec);
    if (!*p)
      return nullptr;
    spec->conversion = static_cast<char>(*p);
    return p;
  }

  // Leaves the value unchanged when no digit stands at p. Clamping inside the loop also keeps the
  // sum from overflowing, however many digits follow.
  static const Char* ParseNumber(const Char* p, int* value) {
    if (*p < '0' || *p > '9')
      return p;
    int64_t number = 0;
    while (*p >= '0' && *p <= '9') {
      number = number * 10 + (*p++ - '0');
      if (number > 1000000)
        number = 1000000;  // Widths beyond this only waste memory.
    }
    *value = static_cast<int>(number);
    return p;
  }

  // Consumes at most one prefix, so the two markers are not both set. Text conversions look at the
  // markers, numeric ones at the length.
  static const Char* ParseLength(const Char* p, Spec* spec) {
    switch (*p) {
      case 'h':
        spec->narrow_marker = true;
        spec->length = p[1] == 'h' ? Length::kChar : Length::kShort;
        return p[1] == 'h' ? p + 2 : p + 1;
      case 'l':
        spec->wide_marker = true;
        spec->length = p[1] == 'l' ? Length::kLongLong : Length::kLong;
        return p[1] == 'l' ? p + 2 : p + 1;
      case 'w':
        spec->wide_marker = true;
        return p + 1;
      case 'q':
        spec->length = Length::kLongLong;
        return p + 1;
      case 'L':
        spec->length = Length::kLongDouble;
        return p + 1;
      case 'z':
        spec->length = Length::kSize;
        return p + 1;
      case 'j':
        spec->length = Length::kMax;
        return p + 1;
      case 't':
        spec->length = Length::kPtrDiff;
        return p + 1;
      case 'I':
        if (p[1] == '6' && p[2] == '4') {
          spec->length = Length::kLongLong;
          return p + 3;
        }
        if (p[1] == '3' && p[2] == '2')
          return p + 3;
        spec->length = Length::kSize;
        return p + 1;
      default:
        return p;
    }
  }

  // Does a string or character conversion take wide text?
  bool TakesWide(const Spec& spec) const {
    bool upper = spec.conversion == 'S' || spec.conversion == 'C';
    if (spec.wide_marker)
      return true;
    if (spec.narrow_marker)
      return false;
    return constexpr_wide() ? !upper : upper;
  }

  // A compile-time constant, so FromWide and FromNarrow can discard the branch whose return type
  // would not fit Char.
  static constexpr bool constexpr_wide() { return sizeof(Char) == sizeof(wchar_t); }

  bool Emit(const Spec& spec, std::basic_string<Char>& text) {
    switch (spec.conversion) {
      case 'd':
      case 'i':
        return EmitNumber(spec, SignedArgument(spec), text);
      case 'o':
      case 'u':
      case 'x':
      case 'X':
        return EmitNumber(spec, UnsignedArgument(spec), text);
      case 'e':
      case 'E':
      case 'f':
      case 'F':
      case 'g':
      case 'G':
      case 'a':
      case 'A':
        return EmitFloating(spec, text);
      case 'p':
        return EmitPointer(spec, text);
      case 'c':
      case 'C':
        return EmitCharacter(spec, text);
      case 's':
      case 'S':
        return EmitString(spec, text);
      // The pointer is still taken, so that later conversions read their own arguments.
      case 'n':
        (void)va_arg(*args_, void*);
        return true;
      default:
        return false;
    }
  }

  // Reads the argument by its own type, then widens it for EmitNumber. Char and short arrive
  // promoted to int and are cut back first: "%hhd" with 300 prints 44.
  long long SignedArgument(const Spec& spec) {
    switch (spec.length) {
      case Length::kLong:
        return va_arg(*args_, long);
      case Length::kLongLong:
        return va_arg(*args_, long long);
      case Length::kSize:
        return va_arg(*args_, ptrdiff_t);
      case Length::kMax:
        return va_arg(*args_, intmax_t);
      case Length::kPtrDiff:
        return va_arg(*args_, ptrdiff_t);
      case Length::kChar:
        return static_cast<signed char>(va_arg(*args_, int));
      case Length::kShort:
        return static_cast<short>(va_arg(*args_, int));
      default:
        return va_arg(*args_, int);
    }
  }

  // As above without sign: "%hx" with -1 is cut to 65535 and prints ffff.
  unsigned long long UnsignedArgument(const Spec& spec) {
    switch (spec.length) {
      case Length::kLong:
        return va_arg(*args_, unsigned long);
      case Length::kLongLong:
        return va_arg(*args_, unsigned long long);
      case Length::kSize:
        return va_arg(*args_, size_t);
      case Length::kMax:
        return va_arg(*args_, uintmax_t);
      case Length::kPtrDiff:
        return va_arg(*args_, size_t);
      case Length::kChar:
        return static_cast<unsigned char>(va_arg(*args_, unsigned int));
      case Length::kShort:
        return static_cast<unsigned short>(va_arg(*args_, unsigned int));
      default:
        return va_arg(*args_, unsigned int);
    }
  }

  // Rebuilds the conversion with the length that fits the widened value: "%-8.3I64d" becomes
  // "%-8.3lld". A '*' has already become a plain number.
  static std::string NarrowSpec(const Spec& spec, const char* length, char conversion) {
    std::string result = "%" + spec.flags;
    if (spec.width >= 0)
      result += std::to_string(spec.width);
    if (spec.precision >= 0)
      result += "." + std::to_string(spec.precision);
    return result + length + conversion;
  }

  // Measures with a null buffer, then writes. The count from snprintf leaves out the terminator,
  // hence the extra byte in the buffer and the one left off when appending.
  template <typename Value>
  static bool AppendC(const std::string& c_spec, Value value, std::basic_string<Char>& text) {
    int needed = std::snprintf(nullptr, 0, c_spec.c_str(), value);
    if (needed < 0 || static_cast<size_t>(needed) >= kMaxFormattedChars)
      return false;
    std::vector<char> buffer(needed + 1);
    std::snprintf(buffer.data(), buffer.size(), c_spec.c_str(), value);
    text.append(buffer.begin(), buffer.end() - 1);  // ASCII only
    return true;
  }

  bool EmitNumber(const Spec& spec, long long value, std::basic_string<Char>& text) {
    return AppendC(NarrowSpec(spec, "ll", spec.conversion), value, text);
  }

  bool EmitNumber(const Spec& spec, unsigned long long value, std::basic_string<Char>& text) {
    return AppendC(NarrowSpec(spec, "ll", spec.conversion), value, text);
  }

  // A float argument arrives promoted to double, so only 'L' needs a different read; the 'l' of
  // "%lf" changes nothing.
  bool EmitFloating(const Spec& spec, std::basic_string<Char>& text) {
    if (spec.length == Length::kLongDouble)
      return AppendC(NarrowSpec(spec, "L", spec.conversion), va_arg(*args_, long double), text);
    return AppendC(NarrowSpec(spec, "", spec.conversion), va_arg(*args_, double), text);
  }

  // Prints at least 16 uppercase digits, whatever precision was asked for: 0x1A2B gives
  // 0000000000001A2B.
  bool EmitPointer(const Spec& spec, std::basic_string<Char>& text) {
    auto value = reinterpret_cast<uintptr_t>(va_arg(*args_, void*));
    Spec hex = spec;
    hex.precision = 16;
    return AppendC(NarrowSpec(hex, "ll", 'X'), static_cast<unsigned long long>(value), text);
  }

  bool EmitCharacter(const Spec& spec, std::basic_string<Char>& text) {
    std::basic_string<Char> piece;
    if (TakesWide(spec)) {
      auto value = static_cast<wchar_t>(va_arg(*args_, wint_t));
      piece = FromWide(std::wstring(1, value));
    } else {
      auto value = static_cast<char>(va_arg(*args_, int));
      piece = FromNarrow(std::string(1, value));
    }
    return Pad(spec, piece, text);
  }

  // A null pointer prints as (null), and the precision cuts that too: "%.3s" gives "(nu".
  bool EmitString(const Spec& spec, std::basic_string<Char>& text) {
    std::basic_string<Char> piece;
    if (TakesWide(spec)) {
      const wchar_t* value = va_arg(*args_, const wchar_t*);
      std::wstring source =
          value ? Limited(value, spec.precision) : Limited(L"(null)", spec.precision);
      piece = FromWide(source);
    } else {
      const char* value = va_arg(*args_, const char*);
      std::string source =
          value ? Limited(value, spec.precision) : Limited("(null)", spec.precision);
      piece = FromNarrow(source);
    }
    return Pad(spec, piece, text);
  }

  // The precision counts units of the source text, before conversion; a negative one sets no
  // limit.
  template <typename Source>
  static std::basic_string<Source> Limited(const Source* value, int precision) {
    size_t length = 0;
    while (value[length] && (precision < 0 || length < static_cast<size_t>(precision)))
      ++length;
    return std::basic_string<Source>(value, length);
  }

  static std::basic_string<Char> FromWide(const std::wstring& wide) {
    if constexpr (constexpr_wide()) {
      return wide;
    } else {
      std::string narrow;
      UnicodeToMBCS(wide, narrow, CP_UTF8);
      return narrow;
    }
  }

  static std::basic_string<Char> FromNarrow(const std::string& narrow) {
    if constexpr (constexpr_wide()) {
      std::wstring wide;
      MBCSToUnicode(narrow, wide, CP_UTF8);
      return wide;
    } else {
      return narrow;
    }
  }

  // The width counts units of the converted piece, and padding is spaces even under the '0' flag:
  // width 5 with "abc" adds two. The limit is tested before appending, so a huge width fails
  // without allocating the padding.
  static bool Pad(const Spec& spec,
                  const std::basic_string<Char>& piece,
                  std::basic_string<Char>& text) {
    size_t width = spec.width > 0 ? static_cast<size_t>(spec.width) : 0;
    size_t padding = width > piece.size() ? width - piece.size() : 0;
    if (text.size() + piece.size() + padding >= kMaxFormattedChars)
      return false;
    bool left = spec.flags.find('-') != std::string::npos;
    if (!left)
      text.append(padding, ' ');
    text += piece;
    if (left)
      text.append(padding, ' ');
    return true;
  }

  const Char* format_;
  va_list* args_;
};

// Works on a copy of the list, so the caller's args are not advanced, and in a separate text, so a
// failure leaves the output as it was. The length limit counts the new text, not what the output
// already holds.
template <typename Char>
void AppendFormatted(const Char* format, va_list args, std::basic_string<Char>& output) {
  if (!format)
    return;
  va_list copy;
  va_copy(copy, args);
  std::basic_string<Char> text;
  bool ok = Formatter<Char>(format, &copy).Run(text);
  va_end(copy);
  if (ok)
    output += text;
}

}  // namespace

void StringAppendV(const wchar_t* format, va_list args, std::wstring& output) {
  AppendFormatted(format, args, output);
}

void StringAppendV(const char* format, va_list args, std::string& output) {
  AppendFormatted(format, args, output);
}

// A formatting error shows only as an empty result.
std::wstring StringPrintf(const wchar_t* format, ...) {
  std::wstring output;
  va_list args;
  va_start(args, format);
  StringAppendV(format, args, output);
  va_end(args);
  return output;
}

std::string StringPrintf(const char* format, ...) {
  std::string output;
  va_list args;
  va_start(args, format);
  StringAppendV(format, args, output);
  va_end(args);
  return output;
}

}  // namespace tbase
