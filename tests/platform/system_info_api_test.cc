/*
 * Checks the CPU registers, computer name, user locale and network adapter list that the platform
 * layer reports. Hooks replace the machine's own answers with values the test supplies, and
 * passing null to a hook withdraws them. The locale tests change environment variables through a
 * scope that puts them back. The adapter tests combine a list of adapters with a temporary folder
 * of files describing each interface, then walk the linked list written to the caller's buffer.
 */
#include "platform/win32/system_info_api.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/adapter_api.h"
#include "platform/win32/error_codes.h"
#include "tests/platform/scoped_user_folders.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(SystemInfoApi, CpuIdAnswersTheTestRegisters) {
  const DWORD registers[4] = {13, 0x756e6547, 0x6c65746e, 0x49656e69};
  SetCpuIdForTesting(&registers);
  int got[4] = {};
  CpuId(got, 0);
  // The registers are local to this test, so the hook must let go of them before it returns.
  SetCpuIdForTesting(nullptr);
  EXPECT_EQ(got[0], 13);
  EXPECT_EQ(static_cast<DWORD>(got[1]), 0x756e6547u);
  EXPECT_EQ(static_cast<DWORD>(got[2]), 0x6c65746eu);
  EXPECT_EQ(static_cast<DWORD>(got[3]), 0x49656e69u);
}

TEST(SystemInfoApi, ComputerNameFollowsTheBufferRules) {
  SetComputerNameForTesting("PC1");
  char buffer[16] = {};
  DWORD size = sizeof(buffer);
  EXPECT_TRUE(GetComputerNameA(buffer, &size));
  // On success the size is the length without the terminator, 3 for "PC1"; on failure it is the
  // room needed with it, 4. A buffer of 3 is therefore one short.
  EXPECT_EQ(size, 3u);
  EXPECT_STREQ(buffer, "PC1");
  char small[3] = {};
  size = sizeof(small);
  EXPECT_FALSE(GetComputerNameA(small, &size));
  EXPECT_EQ(GetLastError(), ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(size, 4u);
  SetComputerNameForTesting(nullptr);
}

// Some territories have an id of their own (de_AT gives 3079) while others share one (de_BE gives
// 1031). An encoding or a modifier after the name does not matter, and unknown, empty and "C"
// names all end at 1033.
TEST(SystemInfoApi, PosixLocalesMapToWindowsLocaleIds) {
  struct Case {
    const char* name;
    LCID id;
  } cases[] = {
      {"ja_JP.UTF-8", 1041}, {"zh_CN.UTF-8", 2052}, {"zh_TW.UTF-8", 1028},
      {"zh_HK", 3076},       {"de_AT.UTF-8", 3079}, {"de_BE.UTF-8", 1031},
      {"es_MX.UTF-8", 2058}, {"es_ES@euro", 3082},  {"pt_BR.UTF-8", 1046},
      {"pt_PT", 2070},       {"ar_EG.UTF-8", 3073}, {"ms_BN", 2110},
      {"fr_CA.UTF-8", 1036}, {"en_GB.UTF-8", 1033}, {"C", 1033},
      {"POSIX", 1033},       {"C.UTF-8", 1033},     {"", 1033},
      {"xx_YY.UTF-8", 1033},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LocaleIdFromPosixName(c.name), c.id) << c.name;
}

TEST(SystemInfoApi, TheUserLocaleComesFromTheFirstSetVariable) {
  TempDir dir;
  // Declared after the folder, so the variables are restored before the folder goes.
  ScopedUserFolders environment(dir.path());
  environment.Set("LC_ALL", nullptr);
  environment.Set("LC_MESSAGES", "ko_KR.UTF-8");
  environment.Set("LANG", "ru_RU.UTF-8");
  EXPECT_EQ(GetUserDefaultLCID(), 1042u);
  environment.Set("LC_ALL", "pl_PL.UTF-8");
  EXPECT_EQ(GetUserDefaultLCID(), 1045u);
  // An empty variable counts as not set: the search goes past LC_ALL and the removed LC_MESSAGES
  // to LANG, giving 1049.
  environment.Set("LC_ALL", "");
  environment.Set("LC_MESSAGES", nullptr);
  EXPECT_EQ(GetUserDefaultLCID(), 1049u);
  environment.Set("LANG", nullptr);
  EXPECT_EQ(GetUserDefaultLCID(), 1033u);
}

class AdapterApiTest : public ::testing::Test {
 protected:
  AdapterApiTest() { SetNetClassFolderForTesting(&net_class_.path()); }
  // The body runs before net_class_ is destroyed, so the lookup drops the path while it still
  // exists.
  ~AdapterApiTest() override {
    SetAdaptersForTesting(nullptr);
    SetNetClassFolderForTesting(nullptr);
  }

  TempDir net_class_;
};

// Hardware with a permanent address alone, when there is any; else every kind, the steadier first.
TEST_F(AdapterApiTest, HardwareWithAPermanentAddressIsPreferredAndTheLoopbackNeverListed) {
  struct Interface {
    const char* name;
    bool device;
    // "0" marks a permanent address; the other values and a missing file do not.
    const char* assign_type;  // null: no such file
  } interfaces[] = {
      {"br-4f2a", false, "3\n"}, {"dummy0", false, "0\n"}, {"enp3s0", true, "0\n"},
      {"ifb0", false, "1\n"},    {"lo", false, "0\n"},     {"tun0", false, nullptr},
      {"wlan0", true, "1\n"},    {"wlp2s0", true, "0\n"},
  };
  std::vector<AdapterFact> adapters;
  for (const Interface& interface : interfaces) {
    if (interface.assign_type)
      net_class_.WriteFile(std::string(interface.name) + "/addr_assign_type",
                           interface.assign_type);
    // The file is empty because its presence under "device" is what marks the interface as
    // hardware.
    if (interface.device)
      net_class_.WriteFile(std::string(interface.name) + "/device/uevent", "");
    adapters.push_back({interface.name, {1, 2, 3, 4, 5, 6}, std::string(interface.name) == "lo"});
  }
  // The list is captured by reference, so a call after the erasures below sees the shortened one.
  // A failed query returns no names and so fails the comparison.
  auto listed_names = [&adapters] {
    SetAdaptersForTesting(&adapters);
    std::vector<IP_ADAPTER_INFO> buffer(32);
    ULONG size = static_cast<ULONG>(buffer.size() * sizeof(IP_ADAPTER_INFO));
    std::vector<std::string> names;
    if (GetAdaptersInfo(buffer.data(), &size) != ERROR_SUCCESS)
      return names;
    for (const IP_ADAPTER_INFO* entry = buffer.data(); entry; entry = entry->Next)
      names.push_back(entry->AdapterName);
    return names;
  };
  EXPECT_EQ(listed_names(), (std::vector<std::string>{"enp3s0", "wlp2s0"}));
  // Without those two: a device with a random address, then permanent addresses, then the rest.
  adapters.erase(adapters.begin() + 7);
  // Index 7 (wlp2s0) went first, so index 2 is still enp3s0; the other order would have shifted
  // the later entry.
  adapters.erase(adapters.begin() + 2);
  EXPECT_EQ(listed_names(),
            (std::vector<std::string>{"wlan0", "dummy0", "br-4f2a", "ifb0", "tun0"}));
}

TEST_F(AdapterApiTest, FillsALinkedListInTheCallersBuffer) {
  // The second address has two bytes on purpose: the reported length must follow the data, not a
  // fixed 6.
  std::vector<AdapterFact> adapters = {{"eth0", {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}},
                                       {"wlan0", {0x02, 0x00}}};
  SetAdaptersForTesting(&adapters);
  std::vector<IP_ADAPTER_INFO> buffer(4);
  ULONG size = static_cast<ULONG>(buffer.size() * sizeof(IP_ADAPTER_INFO));
  ASSERT_EQ(GetAdaptersInfo(buffer.data(), &size), ERROR_SUCCESS);
  const IP_ADAPTER_INFO* first = buffer.data();
  EXPECT_STREQ(first->AdapterName, "eth0");
  EXPECT_EQ(first->AddressLength, 6u);
  EXPECT_EQ(first->Address[5], 0x5E);
  ASSERT_NE(first->Next, nullptr);
  EXPECT_STREQ(first->Next->AdapterName, "wlan0");
  EXPECT_EQ(first->Next->AddressLength, 2u);
  EXPECT_EQ(first->Next->Next, nullptr);
}

TEST_F(AdapterApiTest, ANoListOrAShortBufferFails) {
  std::vector<AdapterFact> none;
  SetAdaptersForTesting(&none);
  std::vector<IP_ADAPTER_INFO> buffer(32);
  ULONG size = 22528;
  EXPECT_EQ(GetAdaptersInfo(buffer.data(), &size), ERROR_NO_DATA);

  // 32 entries fit the 22528 bytes; a 33rd does not.
  std::vector<AdapterFact> many(32, AdapterFact{"eth", {1, 2, 3, 4, 5, 6}});
  SetAdaptersForTesting(&many);
  EXPECT_EQ(GetAdaptersInfo(buffer.data(), &size), ERROR_SUCCESS);
  many.push_back({"eth32", {1}});
  SetAdaptersForTesting(&many);
  // The calls take the size by pointer and may write to it, so it is set again before the overflow
  // case.
  size = 22528;
  EXPECT_EQ(GetAdaptersInfo(buffer.data(), &size), ERROR_BUFFER_OVERFLOW);
  // An overflow reports the bytes needed for the whole list, so a caller can allocate that much
  // and ask again.
  EXPECT_EQ(size, 33 * sizeof(IP_ADAPTER_INFO));
}

}  // namespace
