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

peak_rss_kib() {
  python3 -c '
import resource, subprocess, sys
subprocess.run(sys.argv[1:], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
               stderr=subprocess.DEVNULL, start_new_session=True)
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)' "$@"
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
