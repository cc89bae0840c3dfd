/*
 * Feeds the text to Md5Context in one go and finalises before reading.
 */
#include "tests/support/md5_text.h"

#include "launcher/files/file_md5.h"

std::string Md5OfText(const std::string& text) {
  Md5Context context;
  context.Update(text.data(), text.size());
  context.Final();
  return context.HexDigest();
}
