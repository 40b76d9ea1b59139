// Fuzzes the finding of DOS paths: a tree of names in memory (the input up
// to its first zero byte, one path a line) and a path as a board writes it
// (the rest). Whatever the resolver makes of it must be the written path
// with its backslashes as slashes and, at most, A-Z and a-z swapped; a path
// that exists as written comes back unchanged without a listing; no folder
// is listed twice; and every competing capitalisation it names matches the
// part, in byte order, the one taken not among the others.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "files/path_resolver.h"

namespace {

char Folded(char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

bool SameButCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Folded(a[i]) != Folded(b[i])) return false;
  }
  return true;
}

// Names exactly as the resolver asks for them: a folder is the resolved
// path so far, ending in "/", or "." for the working folder.
class Tree final : public quolvarn::DirectoryAccess {
 public:
  explicit Tree(std::string_view lines) {
    while (!lines.empty()) {
      const size_t end = std::min(lines.find('\n'), lines.size());
      std::string path(lines.substr(0, end));
      lines.remove_prefix(std::min(end + 1, lines.size()));
      for (size_t slash = path.find('/'); slash != std::string::npos;
           slash = path.find('/', slash + 1)) {
        if (slash > 0) paths_.insert(path.substr(0, slash));
      }
      if (!path.empty()) paths_.insert(path);
    }
  }

  bool Exists(const std::string& path) override {
    std::string name = path;
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    return paths_.count(name) != 0;
  }

  int List(const std::string& folder,
           const std::function<void(std::string_view)>& each_name) override {
    if (!listed_.insert(folder).second) __builtin_trap();
    const std::string prefix = folder == "." ? "" : folder;
    for (const std::string& path : paths_) {
      if (path.size() > prefix.size() &&
          path.compare(0, prefix.size(), prefix) == 0 &&
          path.find('/', prefix.size()) == std::string::npos) {
        each_name(std::string_view(path).substr(prefix.size()));
      }
    }
    return 0;
  }

  size_t listings() const { return listed_.size(); }

 private:
  std::set<std::string> paths_;
  std::set<std::string> listed_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t split = std::min(input.find('\0'), input.size());
  Tree tree(input.substr(0, split));
  const std::string_view written =
      input.substr(std::min(split + 1, input.size()));
  std::string as_written(written);
  std::replace(as_written.begin(), as_written.end(), '\\', '/');
  const bool exists = !as_written.empty() && tree.Exists(as_written);

  const quolvarn::ResolvedPath resolved = quolvarn::ResolvePath(written, tree);
  if (!SameButCase(resolved.path, as_written)) __builtin_trap();
  if (exists && (resolved.path != as_written || tree.listings() != 0)) {
    __builtin_trap();
  }
  for (const quolvarn::CaseChoice& choice : resolved.choices) {
    if (choice.others.empty()) __builtin_trap();
    if (!std::is_sorted(choice.others.begin(), choice.others.end())) {
      __builtin_trap();
    }
    for (const std::string& other : choice.others) {
      if (other == choice.taken || !SameButCase(other, choice.written)) {
        __builtin_trap();
      }
    }
    if (!SameButCase(choice.taken, choice.written)) __builtin_trap();
  }
  quolvarn::NoticesOf(resolved, written);
  return 0;
}
