#include "platform/files.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/path_resolver.h"
#include "platform/program_exit.h"

namespace quolvarn {
namespace {

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int CloseFd(int fd) {
  // A close that is interrupted has still released the descriptor on Linux.
  if (close(fd) != 0 && errno != EINTR) return errno;
  return 0;
}

// Gives the errno of a failure; a write that takes nothing is a full disk.
int WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (written == 0) return ENOSPC;
    data += written;
    size -= static_cast<size_t>(written);
  }
  return dos::kOk;
}

// Opens an existing file for reading only and gives the errno of a
// failure; a directory is refused with EISDIR, as DOS refuses to open one
// as a file.
int OpenReadOnly(const std::string& name, int& fd_out) {
  int fd;
  do {
    fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  struct stat st;
  if (fstat(fd, &st) != 0) {
    const int error = errno;
    CloseFd(fd);
    return error;
  }
  if (S_ISDIR(st.st_mode)) {
    CloseFd(fd);
    return EISDIR;
  }
  fd_out = fd;
  return 0;
}

// `name` after its links as far as it resolves, else `name` itself.
std::string ResolvedName(const std::string& name) {
  if (char* real = realpath(name.c_str(), nullptr)) {
    std::string resolved = real;
    free(real);
    return resolved;
  }
  return name;
}

// The file behind an open descriptor as the system names it, else `name`
// resolved.
std::string PathOfDescriptor(int fd, const std::string& name) {
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  std::string target(256, '\0');
  for (;;) {
    const ssize_t got = readlink(link.c_str(), target.data(), target.size());
    if (got < 0) return ResolvedName(name);
    if (static_cast<size_t>(got) < target.size()) {
      target.resize(static_cast<size_t>(got));
      return target;
    }
    target.resize(target.size() * 2);
  }
}

}  // namespace

int DosErrorFromErrno(int error, const std::string& path) {
  switch (error) {
    case 0:
      return dos::kOk;
    case ENOENT:
      return IsDirectory(DirectoryOf(path)) ? dos::kFileNotFound
                                            : dos::kPathNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return dos::kPathNotFound;
    case EMFILE:
    case ENFILE:
      return dos::kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
    case EEXIST:
      return dos::kAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return dos::kDiskFull;
    case EROFS:
      return dos::kWriteProtected;
    case ENXIO:
    case ENODEV:
      return dos::kDriveNotReady;
    default:
      return dos::kGeneralFailure;
  }
}

// ---- TextFile ---------------------------------------------------------------

TextFile::~TextFile() {
  if (mode_ == Mode::kWrite) {
    Abandon();
  } else if (fd_ >= 0) {
    CloseFd(fd_);
  }
}

int TextFile::Fail(int error) {
  last_errno_ = error;
  return DosErrorFromErrno(error, name_);
}

void TextFile::Abandon() {
  if (mode_ != Mode::kWrite) return;
  CloseFd(fd_);
  if (!temp_name_.empty()) unlink(temp_name_.c_str());
  fd_ = -1;
  mode_ = Mode::kClosed;
  buffer_used_ = 0;
}

int TextFile::OpenRead(const std::string& written) {
  if (is_open()) {
    if (const int result = Close(); result != 0) return result;
  }
  const std::string name = ResolveBoardPath(written, notices_);
  TellOperator(notices_);
  name_ = name;
  last_errno_ = 0;
  int fd = -1;
  if (const int error = OpenReadOnly(name, fd); error != 0) {
    path_ = ResolvedName(name);
    return Fail(error);
  }
  path_ = PathOfDescriptor(fd, name);
  fd_ = fd;
  mode_ = Mode::kRead;
  buffer_used_ = 0;
  buffer_next_ = 0;
  at_end_ = false;
  return dos::kOk;
}

int TextFile::Create(const std::string& written) {
  if (is_open()) {
    if (const int result = Close(); result != 0) return result;
  }
  const std::string name = ResolveBoardPath(written, notices_);
  TellOperator(notices_);
  name_ = name;
  path_ = ResolvedName(name);
  last_errno_ = 0;
  // The error numbers are those of creating the file in place: a target
  // that may not be written is refused before anything is made.
  mode_t mode = 0666;
  bool keep_mode = false;
  struct stat st;
  if (stat(name.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return Fail(EISDIR);
    const int probe = open(name.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    if (probe < 0) return Fail(errno);
    CloseFd(probe);
    mode = st.st_mode & 07777;
    keep_mode = true;
  }
  if (BaseNameOf(name).empty()) return Fail(ENOTDIR);
  // A bulletin that is a link into the board's display folder is written
  // there: the link stays, the file it names is replaced.
  target_name_ = name;
  struct stat link;
  if (lstat(name.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    if (char* real = realpath(name.c_str(), nullptr)) {
      target_name_ = real;
      free(real);
    }
  }
  path_ = target_name_;
  // The temporary file stands beside its target, hidden, named by this
  // process only; its name is short so that a target name at the system's
  // length limit still has room for it.
  const std::string directory = target_name_.substr(
      0, target_name_.size() - BaseNameOf(target_name_).size());
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp_name_ = directory;
    temp_name_ += ".quolvarn-";
    temp_name_ += std::to_string(static_cast<long>(getpid()));
    temp_name_ += '-';
    temp_name_ += std::to_string(attempt);
    temp_name_ += '~';
    do {
      fd = open(temp_name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0 && keep_mode && (errno == EACCES || errno == EPERM)) {
    // The folder takes no new file, but the bulletin itself may be written
    // (a board's folder owned by the host, its files group-writable): it
    // is rewritten where it stands, as on DOS, without the safety net.
    do {
      fd = open(target_name_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return Fail(errno);
    temp_name_.clear();
    fd_ = fd;
    mode_ = Mode::kWrite;
    buffer_used_ = 0;
    return dos::kOk;
  }
  if (fd < 0) return Fail(errno);
  if (keep_mode) {
    // The replacement keeps the old file's permissions and, where this
    // user may give them, its owner and group.
    if (fchown(fd, st.st_uid, st.st_gid) != 0) {
      // Not the owner's to give: the file stays this user's.
    }
    fchmod(fd, mode);
  }
  fd_ = fd;
  mode_ = Mode::kWrite;
  buffer_used_ = 0;
  return dos::kOk;
}

int TextFile::FlushBuffer() {
  if (buffer_used_ == 0) return dos::kOk;
  const int error = WriteAll(fd_, buffer_, buffer_used_);
  buffer_used_ = 0;
  return error == 0 ? dos::kOk : Fail(error);
}

int TextFile::Write(std::string_view bytes) {
  if (mode_ == Mode::kClosed) return dos::kFileNotOpen;
  if (mode_ != Mode::kWrite) return dos::kNotOpenForOutput;
  while (!bytes.empty()) {
    if (buffer_used_ == sizeof buffer_) {
      if (const int result = FlushBuffer(); result != 0) return result;
    }
    const size_t n = std::min(bytes.size(), sizeof buffer_ - buffer_used_);
    std::memcpy(buffer_ + buffer_used_, bytes.data(), n);
    buffer_used_ += n;
    bytes.remove_prefix(n);
  }
  return dos::kOk;
}

int TextFile::WriteLine(std::string_view bytes) {
  if (const int result = Write(bytes); result != 0) return result;
  return Write("\r\n");
}

int TextFile::FillBuffer() {
  buffer_used_ = 0;
  buffer_next_ = 0;
  for (;;) {
    const ssize_t got = read(fd_, buffer_, sizeof buffer_);
    if (got < 0) {
      if (errno == EINTR) continue;
      return Fail(errno);
    }
    if (got == 0) at_end_ = true;
    buffer_used_ = static_cast<size_t>(got);
    return dos::kOk;
  }
}

int TextFile::PeekByteSlow(int& byte) {
  byte = -1;
  if (mode_ == Mode::kClosed) return dos::kFileNotOpen;
  if (mode_ != Mode::kRead) return dos::kNotOpenForInput;
  if (buffer_next_ == buffer_used_ && !at_end_) {
    if (const int result = FillBuffer(); result != 0) return result;
  }
  if (buffer_next_ < buffer_used_) {
    byte = static_cast<unsigned char>(buffer_[buffer_next_]);
  }
  return dos::kOk;
}

int TextFile::ReadByteSlow(int& byte) {
  const int result = PeekByteSlow(byte);
  if (result == 0 && byte >= 0) ++buffer_next_;
  return result;
}

int TextFile::Close() {
  switch (mode_) {
    case Mode::kClosed:
      return dos::kFileNotOpen;
    case Mode::kRead: {
      const int error = CloseFd(fd_);
      fd_ = -1;
      mode_ = Mode::kClosed;
      return error == 0 ? dos::kOk : Fail(error);
    }
    case Mode::kWrite:
      break;
  }
  int result = FlushBuffer();
  if (result == 0 && fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) {
    result = Fail(errno);
  }
  if (result != 0) {
    Abandon();
    return result;
  }
  const int close_error = CloseFd(fd_);
  fd_ = -1;
  mode_ = Mode::kClosed;
  if (close_error != 0) {
    if (!temp_name_.empty()) unlink(temp_name_.c_str());
    return Fail(close_error);
  }
  if (temp_name_.empty()) return dos::kOk;  // written in place
  if (rename(temp_name_.c_str(), target_name_.c_str()) != 0) {
    const int error = errno;
    unlink(temp_name_.c_str());
    return Fail(error);
  }
  return dos::kOk;
}

// ---- RecordFile -------------------------------------------------------------

RecordFile::~RecordFile() {
  if (fd_ >= 0) CloseFd(fd_);
}

int RecordFile::Fail(int error) {
  last_errno_ = error;
  return DosErrorFromErrno(error, name_);
}

int RecordFile::Open(const std::string& written, int record_size) {
  if (fd_ >= 0) {
    if (const int result = Close(); result != 0) return result;
  }
  const std::string name = ResolveBoardPath(written, notices_);
  TellOperator(notices_);
  name_ = name;
  last_errno_ = 0;
  record_size_ = record_size;
  position_ = 0;
  int fd = -1;
  if (const int error = OpenReadOnly(name, fd); error != 0) {
    path_ = ResolvedName(name);
    return Fail(error);
  }
  path_ = PathOfDescriptor(fd, name);
  fd_ = fd;
  return dos::kOk;
}

int RecordFile::Seek(int32_t index) {
  if (fd_ < 0) return dos::kFileNotOpen;
  // The position is computed in 32 bits, as the host's own tools do.
  const int32_t position = static_cast<int32_t>(
      static_cast<uint32_t>(index) * static_cast<uint32_t>(record_size_));
  if (position < 0) return dos::kReadShort;
  position_ = position;
  return dos::kOk;
}

int RecordFile::Read(void* record) {
  if (fd_ < 0) return dos::kFileNotOpen;
  auto* out = static_cast<char*>(record);
  size_t have = 0;
  const auto want = static_cast<size_t>(record_size_);
  while (have < want) {
    const ssize_t got = pread(fd_, out + have, want - have,
                              position_ + static_cast<off_t>(have));
    if (got < 0) {
      if (errno == EINTR) continue;
      return Fail(errno);
    }
    if (got == 0) return dos::kReadShort;
    have += static_cast<size_t>(got);
  }
  position_ += record_size_;
  return dos::kOk;
}

int RecordFile::Close() {
  if (fd_ < 0) return dos::kFileNotOpen;
  const int error = CloseFd(fd_);
  fd_ = -1;
  return error == 0 ? dos::kOk : Fail(error);
}

// ---- The failure stop -------------------------------------------------------

std::string RuntimeErrorMessage(int error, const char* file, int line) {
  // The location names the call site: a hash of its source file as the
  // segment and its line as the offset, the same in every build.
  uint32_t hash = 2166136261u;
  const char* base = std::strrchr(file, '/');
  for (const char* p = base != nullptr ? base + 1 : file; *p != '\0'; ++p) {
    hash = (hash ^ static_cast<unsigned char>(*p)) * 16777619u;
  }
  const unsigned segment = (hash ^ (hash >> 16)) & 0xFFFF;
  char text[64];
  std::snprintf(text, sizeof text, "Runtime error %03d at %04X:%04X.\r\n",
                error, segment, static_cast<unsigned>(line) & 0xFFFF);
  return text;
}

void CheckIo(int result, std::source_location site) {
  if (result == 0) return;
  throw ProgramExit{result, RuntimeErrorMessage(result, site.file_name(),
                                                static_cast<int>(site.line()))};
}

}  // namespace quolvarn
