// A scratch directory for the fuzz targets, made once per process under the
// system's temporary folder and removed with everything in it at exit.
#ifndef QUOLVARN_FUZZ_FUZZ_DIR_H_
#define QUOLVARN_FUZZ_FUZZ_DIR_H_

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace quolvarn::fuzzing {

class FuzzDir {
 public:
  FuzzDir() {
    const char* base = getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") +
        "/quolvarn-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) abort();
    path_ = pattern;
  }
  ~FuzzDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  FuzzDir(const FuzzDir&) = delete;
  FuzzDir& operator=(const FuzzDir&) = delete;

  const std::string& path() const { return path_; }

  // Replaces the file `name` in the directory by `size` bytes of `data`.
  std::string Write(const std::string& name, const uint8_t* data,
                    size_t size) const {
    const std::string file = path_ + "/" + name;
    FILE* out = std::fopen(file.c_str(), "wb");
    if (out == nullptr) abort();
    if (size > 0 && std::fwrite(data, 1, size, out) != size) abort();
    if (std::fclose(out) != 0) abort();
    return file;
  }

 private:
  std::string path_;
};

}  // namespace quolvarn::fuzzing

#endif  // QUOLVARN_FUZZ_FUZZ_DIR_H_
