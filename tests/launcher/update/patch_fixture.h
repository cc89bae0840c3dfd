#pragma once

// Hand-made patch payloads and containers, so that a test states every triple it applies.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/md5_text.h"

struct TestTriple {
  int64_t add;
  int64_t copy;
  int64_t seek;
};

// Eight bytes: the value's magnitude least significant first and the sign in bit 7 of byte 7.
std::string PatchInteger(int64_t value);

// "BSDIFN40", the three header values, the control block of triples, diff and extra bytes.
std::string PatchPayload(const std::vector<TestTriple>& triples,
                         const std::string& diff,
                         const std::string& extra,
                         int64_t new_size);

// The payload's sizes and its zlib stream; stated_size replaces the true size when not -1.
std::string PatchContainer(const std::string& payload, int64_t stated_size = -1);
