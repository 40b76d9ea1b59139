# Shared helpers for the benchmark scripts. Source it; BUILD is the release
# build folder.
#
# instructions CMD...   instructions executed by CMD (callgrind: the same
#                       count on a busy machine as on an idle one)
# baseline_instructions instructions of an empty `int main() {}` built with
#                       the release binary's compiler and flags
# peak_rss_kib CMD...   peak resident memory of CMD in KiB

instructions() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null </dev/null \
    | sed -n 's/.*Collected : *\([0-9]*\).*/\1/p' | tail -1
}

baseline_binary() {
  out="$BUILD/bench-empty-main"
  if [ ! -x "$out" ]; then
    printf 'int main() {}\n' > "$BUILD/bench-empty-main.cc"
    ${CXX:-c++} -std=c++20 -O3 -DNDEBUG -static-libstdc++ -static-libgcc \
      "$BUILD/bench-empty-main.cc" -o "$out"
  fi
  echo "$out"
}

baseline_instructions() {
  instructions "$(baseline_binary)"
}

# A fork of python (or of any big process) starts with that process's
# resident high-water mark, which the child's ru_maxrss keeps across exec;
# a small static helper forks and execs the program instead.
peak_rss_binary() {
  out="$BUILD/bench-peak-rss"
  if [ ! -x "$out" ]; then
    cat > "$BUILD/bench-peak-rss.cc" <<'CC'
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
int main(int, char** argv) {
  const pid_t pid = fork();
  if (pid == 0) {
    setsid();
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0); dup2(null, 1); dup2(null, 2);
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  int status = 0;
  rusage usage = {};
  if (pid < 0 || wait4(pid, &status, 0, &usage) < 0) return 1;
  std::printf("%ld\n", usage.ru_maxrss);
  return 0;
}
CC
    ${CXX:-c++} -std=c++20 -O2 -static "$BUILD/bench-peak-rss.cc" -o "$out" 2>/dev/null ||
      ${CXX:-c++} -std=c++20 -O2 "$BUILD/bench-peak-rss.cc" -o "$out"
  fi
  echo "$out"
}

peak_rss_kib() {
  "$(peak_rss_binary)" "$@"
}

# ratio A B: A / B with two decimals
ratio() {
  python3 -c 'import sys; print("%.2f" % (int(sys.argv[1]) / int(sys.argv[2])))' "$1" "$2"
}

# check NAME VALUE LIMIT: prints the figure and fails when VALUE > LIMIT
check() {
  if python3 -c 'import sys; sys.exit(0 if float(sys.argv[1]) <= float(sys.argv[2]) else 1)' "$2" "$3"; then
    echo "ok    $1: $2 (limit $3)"
  else
    echo "FAIL  $1: $2 (limit $3)"
    return 1
  fi
}

# check_ratio NAME A B LIMIT: checks A / B against LIMIT. Fails, saying so,
# when A or B is empty or 0, as when valgrind did not run or a function
# name to collect matched nothing: such a ratio would pass any limit.
check_ratio() {
  for figure in "$2" "$3"; do
    case "$figure" in
      '' | 0)
        echo "FAIL  $1: nothing was measured ('$2' / '$3')"
        return 1 ;;
    esac
  done
  # Compared unrounded: a run a little over the limit must not pass as
  # "1.00 (limit 1)".
  figure=$(python3 -c 'import sys; print("%.3f" % (int(sys.argv[1]) / int(sys.argv[2])))' "$2" "$3")
  if python3 -c 'import sys; sys.exit(0 if int(sys.argv[1]) <= float(sys.argv[3]) * int(sys.argv[2]) else 1)' "$2" "$3" "$4"; then
    echo "ok    $1: $figure (limit $4)"
  else
    echo "FAIL  $1: $figure (limit $4)"
    return 1
  fi
}
