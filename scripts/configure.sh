# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the scripts that build, after dependencies.sh and with $top set.
#
# configure_build PRESET [VARIABLE=VALUE...]: the preset's build folder configured with these
# settings, which the calling script needs. A new folder gets them and no tests (the quickest
# build that has them); an existing one is configured again only when its cache lacks one of
# them or the presets changed since, so that a script never turns off what another one turned on.
configure_build() {
    local preset="$1"
    shift
    local cache="$top/build/$preset/CMakeCache.txt"
    local settings=()
    local setting
    for setting in "$@"; do
        settings+=("-D$setting")
    done
    if [ ! -f "$cache" ]; then
        case " $* " in
            *" COMBUSTION_TESTS="*) ;;
            *) settings=(-DCOMBUSTION_TESTS=OFF "${settings[@]}") ;;
        esac
        cmake --preset "$preset" "${settings[@]}" >&2
        return
    fi
    # A preset changed since the folder was configured (its flags, say) applies to it too.
    if [ "$top/CMakePresets.json" -nt "$cache" ]; then
        cmake --preset "$preset" "${settings[@]}" >&2
        # CMake leaves a cache that did not change as it was.
        touch "$cache"
        return
    fi
    for setting in "$@"; do
        if ! grep -q "^${setting%%=*}:[A-Z]*=${setting#*=}\$" "$cache"; then
            cmake --preset "$preset" "${settings[@]}" >&2
            return
        fi
    done
}
