/*
 * Tests two facts that are read from the running system: the country, taken from locale variables,
 * and the local address, found through the computer name. Both tests replace the system input
 * first, the environment in one and the computer name in the other, so the results do not depend
 * on the machine.
 */
#include "analytics/machine_facts.h"

#include <gtest/gtest.h>

#include "analytics/local_ip_address.h"
#include "platform/win32/system_info_api.h"
#include "tests/platform/scoped_user_folders.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(MachineFactsTest, TheCountryComesFromTheFirstSetLocaleVariable) {
  TempDir dir;
  ScopedUserFolders environment(dir.path());
  // LC_ALL wins over LC_CTYPE, which wins over LANG. An empty variable counts as not set, so the
  // third case falls through to "pt_br" and gives BR. "C.UTF-8" is set but names no country.
  struct Case {
    const char* lc_all;
    const char* lc_ctype;
    const char* lang;
    const char* country;  // null: none
  } cases[] = {
      {"pl_PL.UTF-8", "ko_KR.UTF-8", "ru_RU.UTF-8", "PL"},
      {nullptr, "ko_KR.UTF-8", "ru_RU.UTF-8", "KR"},
      {"", "", "pt_br", "BR"},
      {nullptr, nullptr, "C.UTF-8", nullptr},
      {nullptr, nullptr, nullptr, nullptr},
  };
  MachineFacts facts;
  for (const Case& c : cases) {
    environment.Set("LC_ALL", c.lc_all);
    environment.Set("LC_CTYPE", c.lc_ctype);
    environment.Set("LANG", c.lang);
    std::string country;
    EXPECT_EQ(facts.CountryCode(country), c.country != nullptr) << c.lang;
    // The text is compared just for the cases that should find a country.
    if (c.country) {
      EXPECT_EQ(country, c.country) << c.lang;
    }
  }
}

TEST(MachineFactsTest, TheLocalAddressIsThatOfTheComputerName) {
  // "localhost" resolves to the loopback address, which makes the expected result known in
  // advance.
  SetComputerNameForTesting("localhost");
  EXPECT_EQ(GetLocalIpAddress(), "127.0.0.1");
  // Clears the override, which would otherwise stay in force for later tests in the process.
  SetComputerNameForTesting(nullptr);
}

}  // namespace
