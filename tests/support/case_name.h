#pragma once

// Names the cases of a value-parameterised test after their `what` field, which must be a
// distinct identifier (letters, digits and underscores); a case prints as its `what`.

#include <string>

#include <gtest/gtest.h>

struct CaseWhat {
  template <typename Case>
  std::string operator()(const testing::TestParamInfo<Case>& info) const {
    return info.param.what;
  }
};
