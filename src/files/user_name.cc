#include "files/user_name.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "text/quoting.h"

namespace quolvarn {

// The name is read from the system's list of users directly: the name
// service of the C library is not there in a static build.
std::string UserNameOf(uid_t uid) {
  const std::string id = std::to_string(uid);
  if (FILE* users = std::fopen("/etc/passwd", "re")) {
    char* line = nullptr;
    size_t room = 0;
    std::string name;
    while (name.empty() && getline(&line, &room, users) > 0) {
      // name:password:uid:...
      const std::string_view entry(line);
      const size_t first = entry.find(':');
      const size_t second = entry.find(':', first + 1);
      const size_t third = entry.find(':', second + 1);
      if (third != std::string_view::npos &&
          entry.substr(second + 1, third - second - 1) == id) {
        name = entry.substr(0, first);
      }
    }
    free(line);
    std::fclose(users);
    if (!name.empty()) return Quoted(name);
  }
  return "with id " + id;
}

}  // namespace quolvarn
