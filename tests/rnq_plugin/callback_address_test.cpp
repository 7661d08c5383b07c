// The callback's whole address rebuilt from the low 32 bits a 64-bit R&Q hands over.
#include "rnq_plugin/callback_address.h"

#include <gtest/gtest.h>

namespace {

struct AddressCase {
  const char* name;
  uint32_t low;
  uint64_t base;
  uint64_t size;
  bool found;
  uint64_t address;
};

TEST(CallbackAddress, PicksTheAddressInsideTheImage) {
  // clang-format off
  const AddressCase cases[] = {
      {"usual 64-bit image base",     0x40123456, 0x140000000, 0x00800000, true,  0x140123456},
      {"first byte of the image",     0x40000000, 0x140000000, 0x00800000, true,  0x140000000},
      {"last byte of the image",      0x407FFFFF, 0x140000000, 0x00800000, true,  0x1407FFFFF},
      {"just past the image",         0x40800000, 0x140000000, 0x00800000, false, 0},
      {"below the image",             0x3FFFFFFF, 0x140000000, 0x00800000, false, 0},
      // An image across a 4 GB line: low bits under the base's belong to the next 4 GB.
      {"straddling, lower part",      0xFFFF0010, 0x1FFFF0000, 0x00020000, true,  0x1FFFF0010},
      {"straddling, upper part",      0x00000010, 0x1FFFF0000, 0x00020000, true,  0x200000010},
      {"image below 4 GB",            0x00401000, 0x000400000, 0x00100000, true,  0x000401000},
      {"top of the address space",    0x00000010, 0xFFFFFFFFFFFF0000, 0x10000, false, 0},
      {"no image",                    0x40123456, 0x140000000, 0,          false, 0},
  };
  // clang-format on
  for (const AddressCase& test : cases) {
    uint64_t address = 0;
    EXPECT_EQ(RebuildCallbackAddress(test.low, test.base, test.size, address), test.found)
        << test.name;
    if (test.found) {
      EXPECT_EQ(address, test.address) << test.name;
    }
  }
}

}  // namespace
