/*
 * Checks the device id, a text made of the computer name, a sum over processor data and a value
 * folded from network adapter addresses. The lower tests pin each number by itself, and the later
 * ones pin the joined text and its stability across boots and within a process. Processor data,
 * name, adapters and the interface folder are all replaced through process-wide test hooks, which
 * the fixture sets and clears again.
 */
#include "launcher/system/device_id.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/win32/adapter_api.h"
#include "platform/win32/system_info_api.h"
#include "tests/support/temp_dir.h"

namespace {

// The four registers of CPUID leaf 0 in the order EAX, EBX, ECX, EDX; the vendor text itself reads
// EBX, EDX, ECX.
const DWORD kGenuineIntelLeaf0[4] = {13, 0x756e6547, 0x6c65746e, 0x49656e69};   // "GenuineIntel"
const std::vector<BYTE> kFirstAddress = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};   // fold 46200
const std::vector<BYTE> kSecondAddress = {0x02, 0x00, 0x4C, 0x4F, 0x4F, 0x50};  // fold 40861

class DeviceIdTest : public ::testing::Test {
 protected:
  DeviceIdTest() {
    SetCpuIdForTesting(&kGenuineIntelLeaf0);
    SetComputerNameForTesting("PC1");
    SetNetClassFolderForTesting(&net_class_.path());
  }
  // The hooks were given addresses of members, so they are cleared here, before those members are
  // destroyed.
  ~DeviceIdTest() override {
    SetCpuIdForTesting(nullptr);
    SetComputerNameForTesting(nullptr);
    SetAdaptersForTesting(nullptr);
    SetNetClassFolderForTesting(nullptr);
  }
  void UseAdapters(const std::vector<AdapterFact>& adapters) {
    // Kept in a member because the hook receives a pointer, while callers pass temporaries that
    // are gone after the call.
    adapters_ = adapters;
    SetAdaptersForTesting(&adapters_);
  }
  // The interface's folder in the fake /sys/class/net.
  void DescribeInterface(const std::string& name, bool device, int assign_type) {
    net_class_.WriteFile(name + "/addr_assign_type", std::to_string(assign_type) + "\n");
    if (device)
      std::filesystem::create_directory(net_class_.Join(name + "/device"));
  }

  std::vector<AdapterFact> adapters_;
  TempDir net_class_;
};

TEST_F(DeviceIdTest, ProcessorSumAddsTheSixteenBitHalves) {
  // 13 + 0x756e + 0x6547 + 0x6c65 + 0x746e + 0x4965 + 0x6e69 = 160611, already more than 16 bits
  // hold.
  EXPECT_EQ(GetProcessorSum(), 160611u);
  const DWORD all_ones[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
  SetCpuIdForTesting(&all_ones);
  EXPECT_EQ(GetProcessorSum(), 8u * 0xFFFF);
}

// The first address gives 0x1A00 + 0x3C2B + 0x5E4D = 46200. An odd last byte counts as a low byte,
// and four 0xFF bytes give 0x1FFFE, cut to 0xFFFE. The last case holds four bytes but a length of
// 2, so the length decides.
TEST(FoldAdapterAddress, AddsLittleEndianWordsModulo65536) {
  struct Case {
    std::vector<BYTE> address;
    UINT length;  // as the entry says
    uint16_t fold;
  } cases[] = {
      {kFirstAddress, 6, 46200},
      {kSecondAddress, 6, 40861},
      {{0x07}, 1, 7},
      {{}, 0, 0},
      {{0x01, 0x02, 0x03}, 3, 0x0201 + 0x03},
      {{0xFF, 0xFF, 0xFF, 0xFF}, 4, 0xFFFE},
      {{0x01, 0x02, 0x03, 0x04}, 2, 0x0201},
  };
  for (const Case& c : cases) {
    IP_ADAPTER_INFO adapter = {};
    for (size_t i = 0; i < c.address.size(); ++i)
      adapter.Address[i] = c.address[i];
    adapter.AddressLength = c.length;
    EXPECT_EQ(FoldAdapterAddress(adapter), c.fold) << c.length;
  }
}

// With two adapters the value is 40861 * 65536 + 46200 = 2677912696, whichever is listed first. A
// third adapter changes nothing, and a single one gives its plain fold.
TEST_F(DeviceIdTest, AdapterValueCombinesTheFirstTwoInEitherOrder) {
  struct Case {
    std::vector<AdapterFact> adapters;
    bool readable;
    uint32_t value;
  } cases[] = {
      {{{"eth0", kFirstAddress}}, true, 46200},
      {{{"eth0", kFirstAddress}, {"eth1", kSecondAddress}}, true, 2677912696u},
      {{{"eth0", kSecondAddress}, {"eth1", kFirstAddress}}, true, 2677912696u},
      {{{"eth0", kFirstAddress}, {"eth1", kSecondAddress}, {"eth2", {0x11, 0x22}}},
       true,
       2677912696u},
      {{}, false, 0},
  };
  for (const Case& c : cases) {
    UseAdapters(c.adapters);
    uint32_t value = 0;
    EXPECT_EQ(GetAdapterValue(value), c.readable) << c.adapters.size();
    if (c.readable) {
      EXPECT_EQ(value, c.value) << c.adapters.size();
    }
  }
}

TEST_F(DeviceIdTest, TheIdJoinsNameProcessorSumAndAdapterValue) {
  UseAdapters({{"eth0", kFirstAddress}, {"eth1", kSecondAddress}});
  EXPECT_EQ(ComputeDeviceId(), "PC11606112677912696");
  // Without a readable adapter value the id ends after the processor sum; no 0 is appended.
  UseAdapters({});
  EXPECT_EQ(ComputeDeviceId(), "PC1160611");
  // Too many adapters for the list's buffer: no adapter value either.
  UseAdapters(std::vector<AdapterFact>(40, AdapterFact{"eth", kFirstAddress}));
  EXPECT_EQ(ComputeDeviceId(), "PC1160611");
}

// Bridges, container links and ifb interfaces get random addresses at boot and sort before the
// hardware's names; the id must not change with them.
TEST_F(DeviceIdTest, TheIdStaysAcrossBootsWhenVirtualAdaptersGetNewAddresses) {
  for (const char* name : {"br-4f2a", "docker0"})
    DescribeInterface(name, false, 3);
  for (const char* name : {"ifb0", "ifb1", "veth1c2d"})
    DescribeInterface(name, false, 1);
  DescribeInterface("enp3s0", true, 0);
  DescribeInterface("lo", false, 0);
  DescribeInterface("wlp2s0", true, 0);
  struct Case {
    bool with_wireless;
    const char* id;
  } cases[] = {{true, "PC11606112677912696"}, {false, "PC116061146200"}};
  for (const Case& c : cases) {
    for (BYTE boot : {1, 2}) {
      SCOPED_TRACE(testing::Message() << c.id << " boot " << int{boot});
      std::vector<BYTE> random = {0x02, 0x42, boot, 0x11, boot, 0x33};
      // The list is in name order, so simply taking the first two entries would pick br-4f2a and
      // docker0, whose addresses differ between the two boots.
      std::vector<AdapterFact> adapters = {
          {"br-4f2a", random}, {"docker0", random}, {"enp3s0", kFirstAddress},
          {"ifb0", random},    {"ifb1", random},    {"lo", {0, 0, 0, 0, 0, 0}, true},
          {"veth1c2d", random}};
      if (c.with_wireless)
        adapters.push_back({"wlp2s0", kSecondAddress});
      UseAdapters(adapters);
      EXPECT_EQ(ComputeDeviceId(), c.id);
    }
  }
}

// The first result is the reference instead of a fixed text, so the test also holds if something
// in the process asked for the id earlier.
TEST_F(DeviceIdTest, TheCachedIdNeverChangesWithinAProcess) {
  UseAdapters({{"eth0", kFirstAddress}});
  std::string first = GetDeviceId();
  UseAdapters({{"eth0", kSecondAddress}});
  SetComputerNameForTesting("OTHER");
  EXPECT_EQ(GetDeviceId(), first);
}

}  // namespace
