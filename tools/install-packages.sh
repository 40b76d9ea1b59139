#!/bin/sh
# Installs the Debian or Ubuntu packages this machine lacks for building
# QUOLVARN, or for its tests and packages too, and only those:
#
#   tools/install-packages.sh build   the compiler, CMake, make, libpng and
#                                     zlib (make, make demo)
#   tools/install-packages.sh test    all that, and what the test suite, the
#                                     sanitizer and fuzzer builds and the
#                                     packaging use (make test, .ci/run)
#
# Each package is looked for by a command or a file it brings. As root the
# missing ones are installed with apt-get; another user goes through sudo
# when there is one; otherwise the apt-get line to run as root is printed
# and the script ends with exit code 1. Nothing missing: nothing is done.
#
# QUOLVARN_PACKAGE_ROOT, when set, is put before every file looked for (a
# machine's root mounted elsewhere, or a test's own); commands are looked
# for on PATH.
set -eu

mode=${1:-build}
case "$mode" in
  build|test) ;;
  *)
    echo "usage: $0 build|test" >&2
    exit 2
    ;;
esac

root=${QUOLVARN_PACKAGE_ROOT:-}
missing=""

# need PACKAGE command NAME | file PATH...: PACKAGE is missing unless the
# command is on PATH, or one of the files is there (shell patterns, quoted
# so that they are matched under the root, not where the script runs).
need() {
  package=$1
  kind=$2
  shift 2
  case "$kind" in
    command)
      command -v "$1" >/dev/null 2>&1 && return 0
      ;;
    file)
      for pattern in "$@"; do
        for found in $root$pattern; do
          [ -e "$found" ] && return 0
        done
      done
      ;;
  esac
  case " $missing " in
    *" $package "*) ;;
    *) missing="${missing:+$missing }$package" ;;
  esac
}

# The programs: make builds them, their manual pages and the portable
# programs, which link the C library, libpng and zlib statically.
need cmake command cmake
need g++ command g++
need make command make
need libc6-dev file '/usr/lib/*/libc.a' /usr/lib/libc.a
need libpng-dev file /usr/include/png.h '/usr/include/*/png.h'
need zlib1g-dev file /usr/include/zlib.h '/usr/include/*/zlib.h'

if [ "$mode" = test ]; then
  # The test suite: GoogleTest, and the tools its tests drive.
  need libgtest-dev file /usr/include/gtest/gtest.h
  need libgmock-dev file /usr/include/gmock/gmock.h
  need tmux command tmux
  need python3 command python3
  need procps command pgrep
  need valgrind command valgrind
  need strace command strace
  # The viewer's web page in a headless browser, its --cp437 text in an
  # ANSI-art renderer.
  # Ubuntu has it as chromium-browser (the tests look for either command).
  os_id=
  if [ -r "$root/etc/os-release" ]; then
    while IFS='=' read -r key value; do
      [ "$key" = ID ] && os_id=$value
    done <"$root/etc/os-release"
  fi
  if command -v chromium-browser >/dev/null 2>&1; then
    :
  elif [ "$os_id" = ubuntu ]; then
    need chromium-browser command chromium
  else
    need chromium command chromium
  fi
  need ansilove command ansilove
  # The fuzzers: clang with libFuzzer's runtime.
  need clang command clang++
  need libclang-rt-dev file \
    '/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a' \
    '/usr/lib/llvm-*/lib/clang/*/lib/*/libclang_rt.fuzzer.a'
  # The release tests: manual pages rendered by man, the units checked by
  # systemd-analyze, the package's dependencies computed by dpkg-shlibdeps
  # and lintian over the package; CI checks the formatting.
  need man-db command man
  need groff-base command nroff
  need systemd command systemd-analyze
  need dpkg-dev command dpkg-shlibdeps
  need lintian command lintian
  need clang-format command clang-format
  need git command git
fi

[ -z "$missing" ] && exit 0

echo "$0: $mode needs: $missing" >&2
# shellcheck disable=SC2086  # one word per package
if ! command -v apt-get >/dev/null 2>&1; then
  echo "$0: no apt-get here: install those packages (Debian and Ubuntu names) with this system's tools" >&2
  exit 1
fi
if [ "$(id -u)" = 0 ]; then
  as_root=""
elif command -v sudo >/dev/null 2>&1; then
  as_root="sudo"
else
  echo "$0: not root and no sudo: as root, run" >&2
  echo "apt-get install -y --no-install-recommends $missing"
  exit 1
fi
$as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
# shellcheck disable=SC2086
$as_root env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -qq --no-install-recommends $missing
