#!/usr/bin/env bash
# Builds the Debian packages (scripts/package.sh, with the build-time tests),
# checks the build's log with blhc, the source and binary packages with
# lintian --pedantic and every ELF file in the game's package with
# hardening-check, then runs the
# package's autopkgtest on this machine (autopkgtest's null runner), which
# installs the game and plays it. The game is removed again afterwards,
# unless it was installed before.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh test
scripts/package.sh
dir=${DEB_BUILD_DIR:-build-deb}
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
# The one .changes and .deb of the game that the package build made.
changes=$(ls "$dir"/zaviltor_*_"$arch".changes)
deb=$(ls "$dir"/zaviltor_*_"$arch".deb)

# Every compilation and link of the build's log with dpkg-buildflags'
# hardening flags, as Debian's blhc finds them; and none with the -O3 of
# CMake's own release types, which would stand after dpkg-buildflags' -O2.
blhc --all --debian --line-numbers "$dir/build.log"
echo "blhc: every compilation and link in the build's log has the hardening flags"
if grep -E '(^|\s)(/usr/bin/)?(c\+\+|g\+\+|gcc|cc)\s' "$dir/build.log" | grep -q -- ' -O3 '; then
    echo "flags: a compilation has -O3" >&2
    exit 1
fi
echo "flags: no compilation has -O3"

# One debian/ serves Debian 12, 13 and testing. Testing's lintian asks for
# three things that Debian 12's tools refuse or want otherwise: debhelper
# compat 14 (12's highest stable level is 13), and no Priority or
# Rules-Requires-Root field, which 12's lintian wants stated
# (recommended-field, silent-on-rules-requiring-root) and without which 12's
# dpkg would build as root. Those tags alone are left out, where this
# lintian knows them.
known=$(lintian-explain-tags --list-tags)
newer=()
for tag in package-uses-old-debhelper-compat-version redundant-priority-optional-field \
           redundant-rules-requires-root-no-field; do
    if grep -qx "$tag" <<<"$known"; then newer+=("$tag"); fi
done
suppressed=()
if [ "${#newer[@]}" -gt 0 ]; then
    suppressed=(--suppress-tags "$(IFS=,; echo "${newer[*]}")")
    echo "lintian: leaves out what only a newer release's lintian asks for: ${newer[*]}"
fi
lintian --pedantic --display-info "${suppressed[@]}" --fail-on error,warning,pedantic "$changes"
echo "lintian: no error, warning or pedantic tag on the source and binary packages"

# No exact Qt version among the dependencies, so that the package outlives
# Qt's updates and a release upgrade: the Wayland module is used only under
# the Qt it was built against, which the game checks as it runs.
depends=$(dpkg-deb -f "$deb" Depends)
if grep -Eq 'qt6-base(-private)?-abi' <<<"$depends"; then
    echo "package: Depends names one Qt version: $depends" >&2
    exit 1
fi
echo "package: Depends names no exact Qt version: $depends"
# The Debian it was built on can install it: no dependency asks for more than
# this Debian has (a versioned Build-Depends can raise dpkg-shlibdeps' Qt).
if ! apt-get satisfy --simulate --quiet=2 "$depends" >/dev/null; then
    echo "package: this Debian cannot install what the package depends on: $depends" >&2
    exit 1
fi
echo "package: every dependency can be installed on the Debian it was built on"
# apt, installing the package as it does by default (Recommends included,
# apt's own default, which a minimal root's configuration may turn off)
# where DejaVu is installed and Wine's fonts are not, brings fonts-wine, the
# window's designed font, with it: asked of apt against this machine's
# installed packages with fonts-wine left out.
if apt-cache show fonts-wine >/dev/null 2>&1; then
    status=$(mktemp)
    awk 'BEGIN { RS = ""; ORS = "\n\n" } !/(^|\n)Package: fonts-wine\n/' /var/lib/dpkg/status > "$status"
    if ! grep -q '^Package: fonts-dejavu-core$' "$status"; then
        echo "package: fonts-dejavu-core is not installed here" >&2
        exit 1
    fi
    said=$(apt-get install --simulate -o APT::Install-Recommends=true -o Dir::State::status="$status" "./$deb" 2>&1)
    rm -f "$status"
    if ! grep -q '^Inst fonts-wine ' <<<"$said"; then
        echo "package: apt, installing it where DejaVu is and Wine's fonts are not, leaves fonts-wine out:" >&2
        echo "$said" >&2
        exit 1
    fi
    echo "package: apt installs fonts-wine with it where DejaVu is installed already"
else
    echo "package: this Debian has no fonts-wine: DejaVu Sans, which the package depends on, stands in for Tahoma"
fi
contents=$(dpkg-deb -c "$deb")
if grep -q 'libzaviltor-wayland\.so' <<<"$contents"; then
    echo "package: ships the Wayland module (built against Qt $(dpkg-query -W -f='${Version}' qt6-base-dev))"
else
    echo "package: no Wayland module (built against Qt $(dpkg-query -W -f='${Version}' qt6-base-dev))"
fi

# hardening-check on every ELF file of the game's package: position
# independence (or a shared library), stack protection, read-only
# relocations, immediate binding and fortified functions. A file may call
# no fortified function only where its unprotected calls are memcpy and
# memmove, which the C++ library's inline code makes with sizes no compiler
# can check, and poll, which the Wayland module calls with one pollfd of its
# own, a count the compiler checks itself (the module's only ones).
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
while IFS= read -r -d '' file; do
    [ "$(head -c 4 "$file" | od -An -c | tr -d ' ')" = '177ELF' ] || continue
    report=$(hardening-check --verbose "$file" || true)
    for check in "Position Independent Executable" "Stack protected" "Read-only relocations" "Immediate binding"; do
        if ! grep -Eq "^ $check: yes|^ $check: no, regular shared library \(ignored\)" <<<"$report"; then
            echo "hardening: ${file#"$unpacked"} fails '$check':" >&2
            echo "$report" >&2
            exit 1
        fi
    done
    fortify=$(grep "^ Fortify Source functions:" <<<"$report")
    unchecked=$(sed -n 's/^\tunprotected: //p' <<<"$report" | grep -Evx 'memcpy|memmove|poll' || true)
    if [[ "$fortify" != *": yes"* ]] && { [[ "$fortify" != *"only unprotected functions found"* ]] || [ -n "$unchecked" ]; }; then
        echo "hardening: ${file#"$unpacked"} fails fortification:" >&2
        echo "$report" >&2
        exit 1
    fi
    if [[ "$fortify" == *": yes"* ]]; then
        fortify="fortified functions"
    else
        fortify="no call that fortification wraps (only memcpy and memmove of unknown size, and poll of a checked count)"
    fi
    echo "hardening: ${file#"$unpacked"}: PIE (or a shared library), stack protection, RELRO, BIND_NOW, $fortify"
done < <(find "$unpacked" -type f -print0)

sudo=()
if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
fi
if dpkg-query -W -f='${Status}' zaviltor 2>/dev/null | grep -q 'install ok installed'; then
    echo "package: zaviltor was installed before; autopkgtest reinstalls it from $deb and it stays"
else
    trap 'rm -rf "$unpacked"; "${sudo[@]}" apt-get purge -y -qq zaviltor >/dev/null && echo "package: removed again"' EXIT
fi
rm -rf "$dir/autopkgtest"
"${sudo[@]}" autopkgtest --output-dir "$dir/autopkgtest" "$changes" -- null
