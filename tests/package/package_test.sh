#!/usr/bin/env bash
# Builds the installer packages from a build directory and installs each into a throw-away root:
# the package's fields, the files it installs, that the installed binary starts, and that
# removing it leaves nothing behind. Nothing is installed on the machine itself.
#
#   package_test.sh BUILD_DIR
set -uo pipefail
build=${1:?usage: package_test.sh BUILD_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

expected_files=(
  /usr/bin/kelvo-banking
  /usr/share/applications/kelvo-banking.desktop
  /usr/share/icons/hicolor/128x128/apps/kelvo-banking.png
  /usr/share/icons/hicolor/256x256/apps/kelvo-banking.png
  /usr/share/icons/hicolor/32x32/apps/kelvo-banking.png
  /usr/share/icons/hicolor/512x512/apps/kelvo-banking.png
)

# The files under ROOT, as absolute paths inside it, leaving out the package database at ADMIN.
files_in() {
  (cd "$1" && find . -not -type d -not -path "./$2/*" | sed 's/^\.//' | sort)
}

check_files() {
  local kind=$1 root=$2
  local want got
  want=$(printf '%s\n' "${expected_files[@]}" | sort)
  got=$(files_in "$root" "$3")
  [ "$got" = "$want" ] || fail "$kind installs other files than expected:"$'\n'"$got"
}

# Each icon's pixel size (from its PNG header) matches the theme folder it is in.
check_icons() {
  local root=$1 icon size width height
  for icon in "$root"/usr/share/icons/hicolor/*/apps/kelvo-banking.png; do
    size=$(basename "$(dirname "$(dirname "$icon")")")
    width=$((16#$(od -An -tx1 -j16 -N4 "$icon" | tr -d ' \n')))
    height=$((16#$(od -An -tx1 -j20 -N4 "$icon" | tr -d ' \n')))
    [ "${width}x${height}" = "$size" ] || fail "$icon is ${width}x${height}"
  done
}

check_entry() {
  local entry=$1/usr/share/applications/kelvo-banking.desktop
  grep -qx 'Exec=kelvo-banking %u' "$entry" || fail "the desktop entry does not start kelvo-banking"
  grep -qx 'Icon=kelvo-banking' "$entry" || fail "the desktop entry names another icon"
  desktop-file-validate "$entry" >"$work/entry.log" 2>&1 ||
    fail "the desktop entry is not valid: $(cat "$work/entry.log")"
}

# The installed binary finds its libraries and runs a command-line mode to its end.
check_binary() {
  local bin=$1/usr/bin/kelvo-banking out status
  if ldd "$bin" | grep -q 'not found'; then
    fail "the installed binary misses libraries: $(ldd "$bin" | grep 'not found')"
  fi
  mkdir -p "$work/home" "$work/run" && chmod 700 "$work/run"
  out=$(HOME="$work/home" XDG_RUNTIME_DIR="$work/run" TMPDIR="$work" XDG_DATA_HOME= \
    XDG_CONFIG_HOME= XDG_CACHE_HOME= timeout 60 "$bin" --kelvo-signin-state 2>&1)
  status=$?
  # 0 reports the state; 2 is a mode that could not do its work. Either way, one line.
  case $status in 0 | 2) ;; *) fail "the installed binary ended with status $status: $out" ;; esac
  [ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || fail "the sign-in state mode printed: $out"
}

# --- Debian package ---------------------------------------------------------------------------
if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack-deb.log" 2>&1; then
  cat "$work/cpack-deb.log"
  fail "cpack could not make the Debian package"
fi
deb=$(ls "$work"/out/*.deb 2>/dev/null | head -n 1)
if [ -n "$deb" ]; then
  [ "$(basename "$deb")" = kelvo-banking_1.0.0_amd64.deb ] || fail "package file $(basename "$deb")"
  field() { dpkg-deb -f "$deb" "$1"; }
  [ "$(field Package)" = kelvo-banking ] || fail "Package: $(field Package)"
  [ "$(field Version)" = 1.0.0 ] || fail "Version: $(field Version)"
  [ "$(field Maintainer)" = Kelvo ] || fail "Maintainer: $(field Maintainer)"
  [ "$(field Description | head -n 1)" = "Kelvo desktop standalone — banking" ] ||
    fail "Description: $(field Description | head -n 1)"
  field Depends | grep -q libwebkit2gtk-4.1-0 || fail "Depends names no WebKitGTK: $(field Depends)"

  # The machine's own package database says the dependencies are there; nothing is unpacked.
  if [ "$(id -u)" -eq 0 ]; then
    dpkg --dry-run -i "$deb" >"$work/dry-run.log" 2>&1 ||
      fail "the package would not install here: $(cat "$work/dry-run.log")"
  fi

  root=$work/deb-root
  mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
  : >"$root/var/lib/dpkg/status"
  # The throw-away root has no libraries, so its database cannot hold the dependencies.
  if dpkg --root="$root" --force-depends --force-not-root --log=/dev/null -i "$deb" \
      >"$work/dpkg-i.log" 2>&1; then
    check_files "the Debian package" "$root" var/lib/dpkg
    check_icons "$root"
    check_entry "$root"
    check_binary "$root"
    dpkg --root="$root" --force-not-root --log=/dev/null -r kelvo-banking >"$work/dpkg-r.log" 2>&1 ||
      fail "dpkg -r: $(cat "$work/dpkg-r.log")"
    left=$(files_in "$root" var/lib/dpkg; cd "$root" && find usr -mindepth 0 2>/dev/null)
    [ -z "$left" ] || fail "removing the Debian package left:"$'\n'"$left"
  else
    fail "dpkg -i: $(cat "$work/dpkg-i.log")"
  fi
fi

# --- RPM package (where rpmbuild is installed) ------------------------------------------------
if command -v rpmbuild >/dev/null; then
  if ! cpack --config "$build/CPackConfig.cmake" -G RPM -B "$work/out" >"$work/cpack-rpm.log" 2>&1; then
    cat "$work/cpack-rpm.log"
    fail "cpack could not make the RPM package"
  fi
  rpm=$(ls "$work"/out/*.rpm 2>/dev/null | head -n 1)
  if [ -n "$rpm" ]; then
    header=$(rpm -qp --qf '%{NAME} %{VERSION} %{RELEASE} %{SUMMARY}' "$rpm" 2>/dev/null)
    [ "$header" = "kelvo-banking 1.0.0 1 Kelvo desktop standalone — banking" ] ||
      fail "RPM header: $header"
    root=$work/rpm-root
    mkdir -p "$root"
    rpm --root "$root" --dbpath /rpmdb --initdb 2>/dev/null
    if rpm --root "$root" --dbpath /rpmdb -i --nodeps "$rpm" >"$work/rpm-i.log" 2>&1; then
      check_files "the RPM package" "$root" rpmdb
      check_icons "$root"
      rpm --root "$root" --dbpath /rpmdb -e kelvo-banking >"$work/rpm-e.log" 2>&1 ||
        fail "rpm -e: $(cat "$work/rpm-e.log")"
      left=$(files_in "$root" rpmdb)
      [ -z "$left" ] || fail "removing the RPM package left:"$'\n'"$left"
    else
      fail "rpm -i: $(cat "$work/rpm-i.log")"
    fi
  fi
else
  echo "note: rpmbuild is not installed, so no RPM package was made"
fi

if [ "$failures" -eq 0 ]; then
  echo "the packages install and remove cleanly"
  exit 0
fi
exit 1
