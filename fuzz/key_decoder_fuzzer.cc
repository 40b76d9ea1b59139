// The key decoder against any bytes a terminal (or line noise) may send: a
// zero byte stands for the wait running out. Every key it gives must be a
// code or one of the PC scan codes, and it must never wait after a time-out.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "terminal/key_decoder.h"

namespace {

bool KnownScan(uint8_t scan) {
  return (scan >= 59 && scan <= 68) || (scan >= 71 && scan <= 73) ||
         scan == 75 || scan == 77 || (scan >= 79 && scan <= 83);
}

void Drain(quolvarn::KeyDecoder& decoder, size_t& keys) {
  while (auto key = decoder.Next()) {
    ++keys;
    if (key->kind == quolvarn::KeyRead::Kind::kScan && !KnownScan(key->value)) {
      std::abort();
    }
    if (key->kind != quolvarn::KeyRead::Kind::kScan &&
        key->kind != quolvarn::KeyRead::Kind::kCode) {
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quolvarn::KeyDecoder decoder;
  size_t keys = 0;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      decoder.Expire();
      if (decoder.incomplete()) std::abort();
    } else {
      decoder.Feed(data[i]);
    }
    Drain(decoder, keys);
  }
  decoder.Expire();
  Drain(decoder, keys);
  // At most two keys for a byte (Escape and '[' after a time-out).
  if (keys > 2 * size + 1) std::abort();
  return 0;
}
