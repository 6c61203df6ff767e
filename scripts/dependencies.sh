# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the run and test scripts: makes sure the Debian packages they need are installed.
# As root it installs what is missing; otherwise it prints the apt-get line to run and stops.

ensure_packages() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing ${missing[*]}..." >&2
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq >&2
        apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
    else
        echo "These packages are needed: sudo apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
}

# SDL2, its 8 x 8 font header, stb_image and pkg-config for the window front end; rsvg-convert
# draws the window's icon.
build_packages=(cmake ninja-build g++ libncurses-dev libsdl2-dev libsdl2-gfx-dev libstb-dev pkg-config librsvg2-bin)
# clang and its sanitizer runtimes for the second build.
# Xvfb, xauth, xdotool, setxkbmap, xwininfo and openbox for the tests of a real window, with a
# window manager and without; python3 reads the record back.
test_packages=(libgtest-dev tmux clang libclang-rt-14-dev xvfb xauth xdotool x11-xkb-utils x11-utils openbox python3)
# The browser front end: Emscripten (it brings node and node-acorn), the 8 x 8 font of the
# picture, googletest's sources for the unit tests under node, rsvg-convert for the page's icons,
# python3 for the learning platform's package that the site holds;
# chromium for the page's tests, which are served by nginx as scripts/serve does; zbarimg reads the
# teacher's QR codes back, pdftotext and pdftoppm the printed sheets.
web_packages=(cmake ninja-build emscripten libsdl2-gfx-dev googletest librsvg2-bin python3)
web_test_packages=(chromium zbar-tools poppler-utils nginx libnginx-mod-http-brotli-static)
# scripts/serve: Debian's nginx, with its module that sends the .br files the build makes.
serve_packages=(nginx libnginx-mod-http-brotli-static)
# npm comes with some builds of nodejs and as a package of its own with Debian's.
command -v npm >/dev/null 2>&1 || web_test_packages+=(npm)
# The package for a school's learning platform (scripts/scorm): python3 makes the zip; its test
# checks the manifest with xmllint and reads the zip with python3.
scorm_packages=(python3)
scorm_test_packages=(python3 libxml2-utils)
# The Debian package (scripts/package): what debian/control's Build-Depends names (googletest for
# the tests at build time), dpkg-buildpackage, and git for the release's tarball.
package_packages=(build-essential debhelper dpkg-dev git cmake ninja-build libgtest-dev libncurses-dev librsvg2-bin
    libsdl2-dev libsdl2-gfx-dev libstb-dev pkgconf pandoc)
# The package test's checks: lintian, man, desktop-file-validate, appstreamcli, file; Xvfb and
# xdotool for the desktop entry's window; devscripts for uscan and hardening-check, python3 for
# the copyright check and the releases' server; autopkgtest and piuparts, with debootstrap for its
# chroot.
package_test_packages=(lintian man-db desktop-file-utils appstream file xvfb xauth xdotool devscripts python3
    autopkgtest piuparts debootstrap)
# Two package builds compared (tests/package/reproducible.sh).
reproducible_packages=(faketime diffoscope)
# The benchmarks (scripts/bench): Google Benchmark for the micro-benchmarks, tmux for the terminal,
# valgrind for the count of instructions, GNU time for the peak memory.
bench_packages=(libbenchmark-dev tmux valgrind time)
# libFuzzer comes with Clang's runtimes.
fuzz_packages=(clang libclang-rt-14-dev)
