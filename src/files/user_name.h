// Users as a message names them, for the file layer's refusals and the
// operator's remedies.
#ifndef QUOLVARN_FILES_USER_NAME_H_
#define QUOLVARN_FILES_USER_NAME_H_

#include <sys/types.h>

#include <string>

namespace quolvarn {

// The user with id `uid`: their name in quotes from the system's list of
// users, else "with id N".
std::string UserNameOf(uid_t uid);

}  // namespace quolvarn

#endif  // QUOLVARN_FILES_USER_NAME_H_
