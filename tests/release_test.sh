#!/bin/sh
# What a user installs: `make install` into a temporary prefix (and under
# DESTDIR), the manual pages as man renders them, the Debian package and the
# portable .tar.gz as dpkg-deb, dpkg -x and tar see them, and the portable
# program run with an empty environment and in an empty chroot, writing the
# same bulletins as the normal build.
#
# Usage: release_test.sh BUILD_DIR SOURCE_DIR
# Environment: QUOLVARN_VERSION, QUOLVARN_PROGRAMS (installed names),
# QUOLVARN_MAN_PAGES (e.g. quolvarn.1), set by the build.
set -u
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
version=$QUOLVARN_VERSION
programs=$QUOLVARN_PROGRAMS
man_pages=$QUOLVARN_MAN_PAGES

work=$(mktemp -d "${TMPDIR:-/tmp}/quolvarn-release-XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
ok() { echo "ok    $*"; }
fail() {
  echo "FAIL  $*"
  failures=$((failures + 1))
}
# expect_same NAME EXPECTED_FILE ACTUAL_FILE
expect_same() {
  if cmp -s "$2" "$3"; then
    ok "$1"
  else
    fail "$1:"
    diff -u "$2" "$3" | sed 's/^/      /'
  fi
}

# The files every installation holds, below its prefix.
expected_files() {
  for program in $programs; do echo "bin/$program"; done
  for page in $man_pages; do
    echo "share/man/man${page##*.}/$page.gz"
  done
  cat <<'EOF'
share/doc/quolvarn/README.md
share/doc/quolvarn/doc/board.md
share/doc/quolvarn/doc/faq.md
share/doc/quolvarn/doc/file-safety.md
share/doc/quolvarn/doc/viewer.md
share/doc/quolvarn/examples/board-event.sh
share/doc/quolvarn/examples/board/QUOLVARN.CFG
share/doc/quolvarn/examples/board/callers.txt
share/doc/quolvarn/examples/board/laston.dat
share/doc/quolvarn/examples/quolvarn.cron
share/doc/quolvarn/examples/quolvarn.path
share/doc/quolvarn/examples/quolvarn.service
share/doc/quolvarn/examples/quolvarn.timer
share/doc/quolvarn/examples/quolvarn@.path
share/doc/quolvarn/examples/quolvarn@.service
EOF
}
# The same with the licences beside the docs (make install, the .tar.gz).
licences() {
  expected_files
  echo share/doc/quolvarn/LICENSE
  echo share/doc/quolvarn/VGA_FONT_LICENSE.txt
}
# list_files DIR: every file below DIR, relative, sorted
list_files() {
  (cd "$1" && find . -type f -o -type l) | sed 's|^\./||' | LC_ALL=C sort
}
is_stripped() {
  ! readelf -S "$1" 2>/dev/null | grep -q '\.symtab'
}
is_static() {
  ! readelf -l "$1" 2>/dev/null | grep -q 'INTERP' &&
    ! readelf -d "$1" 2>/dev/null | grep -q 'NEEDED'
}
# check_programs NAME DIR STATIC: stripped, static or not, --version
check_programs() {
  for program in $programs; do
    binary="$2/bin/$program"
    if is_stripped "$binary"; then ok "$1: $program is stripped"; else fail "$1: $program is not stripped"; fi
    if [ "$3" = static ]; then
      if is_static "$binary"; then
        ok "$1: $program is statically linked"
      else
        fail "$1: $program needs the dynamic loader or libraries"
      fi
      # A static C library loads name-service modules at run time for user,
      # group and host look-ups; the programs make none.
      if grep -a -q -e 'nsswitch\.conf' -e 'libnss_' "$binary"; then
        fail "$1: $program holds the name service (it would load libnss_* at run time)"
      else
        ok "$1: $program asks no name service"
      fi
    else
      needed=$(readelf -d "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\].*/\1/p' | tr '\n' ' ')
      case "$needed" in
        *libstdc++*|*libgcc_s*) fail "$1: $program needs $needed" ;;
        *) ok "$1: $program needs only $needed" ;;
      esac
    fi
    printed=$("$binary" --version 2>&1)
    if [ "$printed" = "$program $version" ]; then
      ok "$1: $program --version prints $printed"
    else
      fail "$1: $program --version printed '$printed', not '$program $version'"
    fi
  done
}
# A board of the sample's configuration and caller log in DIR.
make_board() {
  mkdir -p "$1"
  cp "$source/examples/board/QUOLVARN.CFG" "$source/examples/board/laston.dat" "$1"/
}
# check_examples NAME DIR PROGRAM: every example calls quolvarn by PROGRAM,
# its installed path (cron and systemd give a short PATH), and the scripts
# are installed executable
check_examples() {
  bare=$(grep -n -v '^ *#' "$2"/quolvarn.cron "$2"/quolvarn.service "$2"/quolvarn@.service "$2"/board-event.sh |
    grep -E '(:|&& |lock |ExecStart=)quolvarn( |;|$)')
  left=$(grep -n '@[A-Z_]*@' "$2"/* 2>/dev/null)
  if [ -z "$bare" ] && [ -z "$left" ] &&
     grep -q " $3; " "$2/quolvarn.cron" &&
     grep -q "^ExecStart=.* $3\$" "$2/quolvarn.service" &&
     grep -q "^ExecStart=.* $3\$" "$2/quolvarn@.service" &&
     grep -q "^quolvarn=$3\$" "$2/board-event.sh"; then
    ok "$1: the cron line, the services and the event script call $3"
  else
    fail "$1: the examples do not all call $3:"
    printf '%s\n' "$bare" "$left" | sed '/^$/d; s/^/      /'
    grep -h -e 'quolvarn$' -e '^quolvarn=' -e '^ExecStart' "$2"/quolvarn.cron "$2"/quolvarn.service "$2"/quolvarn@.service "$2"/board-event.sh | sed 's/^/      /'
  fi
  if [ -x "$2/board-event.sh" ] && [ ! -x "$2/quolvarn.service" ] &&
     [ ! -x "$2/quolvarn@.service" ]; then
    ok "$1: board-event.sh is installed executable, the units are not"
  else
    fail "$1: modes of the examples: $(ls -l "$2" | tr '\n' ' ')"
  fi
}
# check_installed_examples DIR: the cron line and the event script as
# installed, run in cron's environment on a sample board
check_installed_examples() {
  make_board "$work/cron-board"
  line=$(grep -v '^#' "$1/quolvarn.cron" | grep . | sed "s|/srv/bbs|$work/cron-board|")
  command=$(printf "%s\n" "$line" | cut -d" " -f6-)
  (cd "$work" && env -i HOME="$work" PATH=/usr/bin:/bin "$(command -v setsid)" -w sh -c "$command" \
     </dev/null >"$work/cron.out" 2>&1)
  code=$?
  if [ "$code" = 0 ] && [ ! -s "$work/cron.out" ] && [ -s "$work/cron-board/LASTCALL.ASC" ]; then
    ok "cron: the installed line makes the bulletins silently in cron's environment"
  else
    fail "cron: the installed line ended with $code: $(cat "$work/cron.out")"
  fi
  # Another run holding the lock past the wait (a second here, not a
  # minute): the line gives up with a line for cron to mail, and no bulletin.
  make_board "$work/cron-locked"
  short=$(printf "%s\n" "$command" | sed "s|cron-board|cron-locked|; s|-w 60|-w 1|")
  flock "$work/cron-locked/.quolvarn.lock" sleep 3 &
  holder=$!
  sleep 0.3
  (cd "$work" && env -i HOME="$work" PATH=/usr/bin:/bin "$(command -v setsid)" -w sh -c "$short" \
     </dev/null >"$work/cron-locked.out" 2>&1)
  wait "$holder"
  if grep -q "^quolvarn.cron: another run held $work/cron-locked/.quolvarn.lock for a minute: no bulletin made\$" \
       "$work/cron-locked.out" && [ ! -e "$work/cron-locked/LASTCALL.ASC" ]; then
    ok "cron: a lock held past the wait gives a line for cron to mail and no bulletin"
  else
    fail "cron: with the lock held past the wait: $(cat "$work/cron-locked.out")"
  fi
  # The event script, pointed at a board of its own.
  board="$work/event-board"
  make_board "$board"
  sed "s|^board=.*|board=$board|" "$1/board-event.sh" >"$work/board-event.sh"
  run_event() {
    env -i HOME="$work" PATH=/usr/bin:/bin "$(command -v setsid)" -w sh "$work/board-event.sh" \
      </dev/null >"$work/event.out" 2>&1
    echo $?
  }
  # Another run holds the lock for a moment: the script waits for it.
  flock "$board/.quolvarn.lock" sleep 2 &
  holder=$!
  sleep 0.3
  code=$(run_event)
  wait "$holder"
  if [ "$code" = 0 ] && [ ! -s "$work/event.out" ] && [ ! -e "$board/logs/quolvarn.log" ] &&
     cmp -s "$work/cron-board/LASTCALL.ASC" "$board/LASTCALL.ASC"; then
    ok "event: waits for a run that holds the lock, then makes the bulletins silently"
  else
    fail "event: with the lock held for 2 s it ended with $code: $(cat "$work/event.out" "$board/logs/quolvarn.log" 2>/dev/null)"
  fi
  # Settings in small letters, as a board copied from DOS may have them:
  # found as quolvarn finds them.
  mv "$board/QUOLVARN.CFG" "$board/quolvarn.cfg"
  rm -f "$board/LASTCALL.ASC"
  code=$(run_event)
  if [ "$code" = 0 ] && [ ! -s "$work/event.out" ] && [ ! -e "$board/logs/quolvarn.log" ] &&
     cmp -s "$work/cron-board/LASTCALL.ASC" "$board/LASTCALL.ASC"; then
    ok "event: finds quolvarn.cfg in small letters and makes the bulletins"
  else
    fail "event: with quolvarn.cfg it ended with $code: $(cat "$work/event.out" "$board/logs/quolvarn.log" 2>/dev/null)"
  fi
  mv "$board/quolvarn.cfg" "$board/QUOLVARN.CFG"
  # A missing QUOLVARN.CFG is a failure here, logged in a logs/ folder the
  # script makes.
  mv "$board/QUOLVARN.CFG" "$board/QUOLVARN.KEPT"
  code=$(run_event)
  if [ "$code" != 0 ] && grep -q 'no QUOLVARN.CFG' "$board/logs/quolvarn.log" 2>/dev/null; then
    ok "event: no QUOLVARN.CFG ends with $code and a line in logs/quolvarn.log"
  else
    fail "event: without QUOLVARN.CFG it ended with $code: $(cat "$work/event.out")"
  fi
  # A failing run whose log cannot be written says so on standard error.
  mv "$board/QUOLVARN.KEPT" "$board/QUOLVARN.CFG"
  rm -rf "$board/logs" "$board/laston.dat"
  : >"$board/logs"
  code=$(run_event)
  if [ "$code" = 2 ] && grep -q 'cannot write the log' "$work/event.out" &&
     grep -q 'Runtime error 002' "$work/event.out"; then
    ok "event: a failed run with an unwritable log ends with 2 and tells standard error"
  else
    fail "event: a failed run with an unwritable log ended with $code: $(cat "$work/event.out")"
  fi
}
# run_unattended BINARY DIR: a run as cron starts it, no terminal, no
# environment; prints the exit code
run_unattended() {
  (cd "$2" && env -i "$(command -v setsid)" -w "$1" </dev/null >"$2.stdout" 2>"$2.stderr")
  echo $?
}
expect_bulletins() {
  for bulletin in LASTCALL.ASC LASTCALL.RIP; do
    if [ ! -f "$3/$bulletin" ]; then
      fail "$1: no $bulletin written"
    elif cmp -s "$2/$bulletin" "$3/$bulletin"; then
      ok "$1: $bulletin is the normal build's, byte for byte"
    else
      fail "$1: $bulletin differs from the normal build's"
    fi
  done
}

echo "== make install into a temporary prefix"
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" --strip >"$work/install.log" 2>&1 ||
  { fail "cmake --install"; cat "$work/install.log"; }
licences | LC_ALL=C sort >"$work/expected-install"
list_files "$prefix" >"$work/installed"
expect_same "installed files" "$work/expected-install" "$work/installed"
check_programs "install" "$prefix" dynamic
if cmp -s "$source/LICENSE" "$prefix/share/doc/quolvarn/LICENSE" &&
   grep -q '^MIT License' "$prefix/share/doc/quolvarn/LICENSE"; then
  ok "install: the MIT licence is installed with the docs"
else
  fail "install: share/doc/quolvarn/LICENSE is not the MIT licence of the source"
fi
font_licence="$source/src/viewer/VGA_FONT_LICENSE.txt"
if cmp -s "$font_licence" "$prefix/share/doc/quolvarn/VGA_FONT_LICENSE.txt"; then
  ok "install: the VGA font's licence is installed with the docs"
else
  fail "install: share/doc/quolvarn/VGA_FONT_LICENSE.txt is not the font's licence of the source"
fi

examples="$prefix/share/doc/quolvarn/examples"
check_examples "install" "$examples" "$prefix/bin/quolvarn"
if sh -n "$examples/board-event.sh"; then
  ok "install: the board's event script is valid sh"
else
  fail "install: board-event.sh does not parse"
fi
if command -v systemd-analyze >/dev/null; then
  if out=$(cd "$examples" && systemd-analyze verify --man=no ./quolvarn.service ./quolvarn.timer ./quolvarn.path 2>&1) &&
     [ -z "$out" ]; then
    ok "install: systemd-analyze verify accepts the service, the timer and the path unit"
  else
    fail "install: systemd-analyze verify on the service, the timer and the path unit:"
    echo "$out" | sed 's/^/      /'
  fi
  # The templates, as the instances of two boards (systemd-escape --path).
  if out=$(cd "$examples" && systemd-analyze verify --man=no ./quolvarn@srv-bbs.service \
             ./quolvarn@srv-bbs.path ./quolvarn@srv-bbs-node2.path 2>&1) &&
     [ -z "$out" ]; then
    ok "install: systemd-analyze verify accepts quolvarn@.service and quolvarn@.path as instances"
  else
    fail "install: systemd-analyze verify on the instances of quolvarn@.service and quolvarn@.path:"
    echo "$out" | sed 's/^/      /'
  fi
  # The path units start their service when the caller log changes; the
  # services look for QUOLVARN.CFG in any capitalisation before the run.
  if grep -q '^PathChanged=/srv/bbs/DATA/LASTON.DAT$' "$examples/quolvarn.path" &&
     grep -q '^Unit=quolvarn.service$' "$examples/quolvarn.path" &&
     grep -q '^PathChanged=%f/DATA/LASTON.DAT$' "$examples/quolvarn@.path" &&
     grep -q '^Unit=quolvarn@%i.service$' "$examples/quolvarn@.path" &&
     grep -q '^WorkingDirectory=%f$' "$examples/quolvarn@.service" &&
     grep -q '^ExecStartPre=.*\[Qq\]\[Uu\]\[Oo\]' "$examples/quolvarn.service" &&
     grep -q '^ExecStartPre=.*\[Qq\]\[Uu\]\[Oo\]' "$examples/quolvarn@.service"; then
    ok "install: the path units watch the caller log; the services look for QUOLVARN.CFG first"
  else
    fail "install: no PathChanged= on the caller log or no look for QUOLVARN.CFG in a service"
  fi
else
  echo "SKIP  install: no systemd-analyze to check the service, the timer and the path unit"
fi
check_installed_examples "$examples"

echo "== make install with DESTDIR"
DESTDIR="$work/staging" cmake --install "$build" --prefix /opt/quolvarn --strip >/dev/null 2>&1
list_files "$work/staging/opt/quolvarn" >"$work/staged"
expect_same "files under DESTDIR/prefix" "$work/expected-install" "$work/staged"
check_examples "DESTDIR" "$work/staging/opt/quolvarn/share/doc/quolvarn/examples" /opt/quolvarn/bin/quolvarn

echo "== manual pages"
for page in $man_pages; do
  file="$prefix/share/man/man${page##*.}/$page.gz"
  [ -f "$file" ] || continue
  warnings=$(MANWIDTH=80 man --warnings -l "$file" 2>&1 >"$work/page.txt")
  if [ -z "$warnings" ]; then
    ok "$page renders without warnings"
  else
    fail "$page: man --warnings says:"
    echo "$warnings" | sed 's/^/      /'
  fi
  if grep -q "^NAME" "$work/page.txt" && grep -q "quolvarn $version" "$work/page.txt"; then
    ok "$page names the release, quolvarn $version"
  else
    fail "$page: no NAME section or no 'quolvarn $version' in the rendered page"
  fi
  if grep -q '@[A-Z_]*@' "$work/page.txt"; then
    fail "$page keeps an unreplaced @VARIABLE@"
  fi
  # The examples of the page call the program as cron must: by its path.
  if [ "$page" = quolvarn.1 ]; then
    if grep -q "flock -w 60 -E 75 .quolvarn.lock $prefix/bin/quolvarn; " "$work/page.txt" &&
       ! grep -q 'lock quolvarn' "$work/page.txt"; then
      ok "$page: its cron example calls $prefix/bin/quolvarn"
    else
      fail "$page: its cron example does not call $prefix/bin/quolvarn"
    fi
  fi
done

echo "== packages"
packages="$work/packages"
(cd "$build" && cpack -B "$packages" >"$work/cpack.log" 2>&1) ||
  { fail "cpack"; cat "$work/cpack.log"; }
deb=$(ls "$packages"/quolvarn_"$version"_*.deb 2>/dev/null | head -1)
tgz=$(ls "$packages"/quolvarn-"$version"-linux-*.tar.gz 2>/dev/null | head -1)
if [ -z "$deb" ]; then
  fail "no quolvarn_${version}_*.deb made"
else
  ok "made $(basename "$deb")"
  field() { dpkg-deb -f "$deb" "$1"; }
  [ "$(field Package)" = quolvarn ] && [ "$(field Version)" = "$version" ] &&
    ok ".deb: package quolvarn, version $version" ||
    fail ".deb: package '$(field Package)', version '$(field Version)'"
  case "$(field Depends)" in
    *libc6*) ok ".deb: computed dependencies: $(field Depends)" ;;
    *) fail ".deb: Depends is '$(field Depends)', computed dependencies expected" ;;
  esac
  { expected_files; echo share/doc/quolvarn/changelog.gz; echo share/doc/quolvarn/copyright; } |
    sed 's|^|usr/|' | LC_ALL=C sort >"$work/expected-deb"
  dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./||' | LC_ALL=C sort >"$work/deb-files"
  expect_same ".deb: file list (dpkg-deb -c)" "$work/expected-deb" "$work/deb-files"
  # What `apt install ./file.deb` would do, simulated: the dependencies
  # resolve on this machine. Nothing is installed.
  if command -v apt-get >/dev/null; then
    if apt-get install -s "$deb" 2>&1 | grep -q -e "^Inst quolvarn ($version" -e "quolvarn is already the newest version ($version)"; then
      ok ".deb: apt-get install -s accepts it"
    else
      fail ".deb: apt-get install -s does not install it:"
      apt-get install -s "$deb" 2>&1 | tail -5 | sed 's/^/      /'
    fi
  fi
  if command -v lintian >/dev/null; then
    if lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1; then
      ok ".deb: no lintian errors"
    else
      fail ".deb: lintian finds errors:"
      sed 's/^/      /' "$work/lintian.log"
    fi
  else
    echo "SKIP  .deb: lintian is not installed (.ci/run installs it)"
  fi
  dpkg -x "$deb" "$work/deb"
  check_programs ".deb" "$work/deb/usr" dynamic
  check_examples ".deb" "$work/deb/usr/share/doc/quolvarn/examples" /usr/bin/quolvarn
  # The copyright file: the licence, then the font's, whole.
  copyright="$work/deb/usr/share/doc/quolvarn/copyright"
  licence_size=$(wc -c <"$source/LICENSE")
  if head -c "$licence_size" "$copyright" | cmp -s "$source/LICENSE" - &&
     tail -c "$(wc -c <"$font_licence")" "$copyright" | cmp -s "$font_licence" -; then
    ok ".deb: the Debian copyright file holds the licence and the VGA font's"
  else
    fail ".deb: usr/share/doc/quolvarn/copyright is not the licence followed by the VGA font's"
  fi
  if gzip -dc "$work/deb/usr/share/doc/quolvarn/changelog.gz" | head -1 | grep -q "^quolvarn ($version)"; then
    ok ".deb: the changelog's first entry is $version"
  else
    fail ".deb: the changelog does not open with quolvarn ($version)"
  fi
  bad_modes=$(dpkg-deb -c "$deb" | awk '$2 != "root/root" || ($1 !~ /^-rw-r--r--$|^-rwxr-xr-x$|^drwxr-xr-x$/)')
  [ -z "$bad_modes" ] && ok ".deb: every entry root/root, 644, 755 or a 755 folder" ||
    { fail ".deb: entries with other owners or modes:"; echo "$bad_modes" | sed 's/^/      /'; }
fi

portable=""
if [ -z "$tgz" ]; then
  fail "no quolvarn-${version}-linux-*.tar.gz made"
else
  ok "made $(basename "$tgz")"
  top=$(basename "$tgz" .tar.gz)
  licences | sed "s|^|$top/|" | LC_ALL=C sort >"$work/expected-tgz"
  tar tzf "$tgz" | grep -v '/$' | LC_ALL=C sort -u >"$work/tgz-files"
  expect_same ".tar.gz: file list, in one folder" "$work/expected-tgz" "$work/tgz-files"
  mkdir -p "$work/tgz" && tar xzf "$tgz" -C "$work/tgz"
  check_programs ".tar.gz" "$work/tgz/$top" static
  # Unpacked anywhere: the examples name the place the README suggests.
  check_examples ".tar.gz" "$work/tgz/$top/share/doc/quolvarn/examples" /usr/local/bin/quolvarn
  portable="$work/tgz/$top/bin/quolvarn"
fi

echo "== the portable program on the sample board"
make_board "$work/normal"
code=$(run_unattended "$build/quolvarn" "$work/normal")
[ "$code" = 0 ] || fail "the normal build's run on the sample board ended with $code"
# quolvarn(1) as installed says what the run did: both bulletins list the
# same callers (a row is 16 blanks, the frame colour and a bar).
row_pattern="^                |09$(printf '\263')|"
asc_rows=$(LC_ALL=C grep -a -c "$row_pattern" "$work/normal/LASTCALL.ASC")
rip_rows=$(LC_ALL=C grep -a -c "$row_pattern" "$work/normal/LASTCALL.RIP")
MANWIDTH=80 man -l "$prefix/share/man/man1/quolvarn.1.gz" 2>/dev/null | tr -s ' \n' ' ' >"$work/quolvarn.1.txt"
if [ "$asc_rows" = 10 ] && [ "$rip_rows" = 10 ] &&
   grep -q 'the same table of the same callers' "$work/quolvarn.1.txt" &&
   ! grep -q 'one caller more' "$work/quolvarn.1.txt"; then
  ok "quolvarn.1: the .RIP lists the same callers as the .ASC, as the run does (10 rows each)"
else
  fail "quolvarn.1 and the run disagree: .ASC $asc_rows rows, .RIP $rip_rows rows"
fi
if [ -n "$portable" ] && [ -x "$portable" ]; then
  make_board "$work/portable"
  code=$(run_unattended "$portable" "$work/portable")
  [ "$code" = 0 ] && ok "env -i: the portable run ends with exit code 0" ||
    fail "env -i: the portable run ended with exit code $code"
  [ -s "$work/portable.stdout" ] || [ -s "$work/portable.stderr" ] &&
    fail "env -i: the portable run wrote output: $(cat "$work/portable.stdout" "$work/portable.stderr")" ||
    ok "env -i: the portable run is silent"
  expect_bulletins "env -i" "$work/normal" "$work/portable"

  # An empty root holding only the program and a board: no libraries, no
  # /etc (so no name service), no /dev, no /tmp.
  if [ "$(id -u)" != 0 ]; then
    echo "SKIP  empty chroot: needs root to chroot (run the tests as root to check it)"
  elif ! command -v chroot >/dev/null; then
    echo "SKIP  empty chroot: no chroot command"
  else
    root="$work/root"
    make_board "$root"
    cp "$portable" "$root/quolvarn"
    env -i "$(command -v chroot)" "$root" /quolvarn </dev/null >"$work/chroot.stdout" 2>"$work/chroot.stderr"
    code=$?
    [ "$code" = 0 ] && ok "chroot: the portable run in an empty root ends with exit code 0" ||
      fail "chroot: the run ended with exit code $code: $(cat "$work/chroot.stdout" "$work/chroot.stderr")"
    printf '%s\n' LASTCALL.ASC LASTCALL.RIP QUOLVARN.CFG laston.dat quolvarn >"$work/expected-root"
    list_files "$root" >"$work/root-files"
    expect_same "chroot: the root holds the program, the board and the two bulletins" \
      "$work/expected-root" "$work/root-files"
    expect_bulletins "chroot" "$work/normal" "$root"
  fi
fi

echo "== packing builds nothing of its own"
# cpack (make package) and an install from the build system first run the
# preinstall step. In a fresh build folder with the test suite configured
# it must compile nothing: what is packed is what `make` built, and the
# test suite is never built for a package.
fresh="$work/fresh-build"
if cmake -S "$source" -B "$fresh" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON \
    -DQUOLVARN_PORTABLE=OFF >"$work/fresh.log" 2>&1 &&
  cmake --build "$fresh" --target preinstall >>"$work/fresh.log" 2>&1; then
  compiled=$(find "$fresh" -name '*.o' | wc -l)
  [ "$compiled" -eq 0 ] && ok "the preinstall step compiles nothing" ||
    fail "the preinstall step compiled $compiled files (the test suite among them?)"
else
  fail "configuring and running preinstall in a fresh build folder:"
  tail -20 "$work/fresh.log" | sed 's/^/      /'
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all release checks passed"
