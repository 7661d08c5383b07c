// The callback's whole address from its low 32 bits and R&Q's executable image.
#include "rnq_plugin/callback_address.h"

#include <initializer_list>

namespace {

constexpr uint64_t kLowHalf = 0xFFFFFFFFu;

bool InsideImage(uint64_t address, uint64_t imageBase, uint64_t imageSize) {
  return address >= imageBase && address - imageBase < imageSize;
}

}  // namespace

bool RebuildCallbackAddress(uint32_t lowBits, uint64_t imageBase, uint64_t imageSize,
                            uint64_t& address) {
  const uint64_t baseHigh = imageBase & ~kLowHalf;
  // The second candidate wraps to 0 at the top of the address space and then lies below the
  // image: no special case needed.
  for (const uint64_t high : {baseHigh, baseHigh + kLowHalf + 1}) {
    const uint64_t candidate = high | lowBits;
    if (InsideImage(candidate, imageBase, imageSize)) {
      address = candidate;
      return true;
    }
  }
  return false;
}
