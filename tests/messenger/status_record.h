// A client's status written as one expression, for the messenger's portable tests.
#pragma once

#include <cstdint>

#include "records/client_slot.h"

inline TStatus Status(int32_t picture, const Text& status, const Text& status2) {
  TStatus result;
  result.Picture = picture;
  result.Status = status;
  result.Status2 = status2;
  return result;
}
