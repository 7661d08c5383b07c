// Where R&Q's callback lies. R&Q hands the plug-in the callback's address in a 4-byte field,
// so a 64-bit R&Q gives only its low 32 bits. The callback is a function of R&Q's executable,
// so the whole address is the one with those low bits inside the executable's image.
#pragma once

#include <cstdint>

// Finds the address inside [imageBase, imageBase + imageSize) whose low 32 bits are
// lowBits: with the high half of the image's base, or the next one up for an image that
// straddles a 4 GB line. False when neither lies inside: calling a guessed address would
// crash R&Q.
bool RebuildCallbackAddress(uint32_t lowBits, uint64_t imageBase, uint64_t imageSize,
                            uint64_t& address);
