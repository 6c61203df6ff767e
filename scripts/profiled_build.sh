# Sourced by the scripts that build the optimised program, after dependencies.sh and with $top set.
#
# profiled_build PRESET [cmake arguments...]: the preset's build made twice in its tree, the
# second time from the counts of a training session that the first one ran (GCC's profile-guided
# optimisation). The session is the scripted mode's usual work: equations answered right, through
# redirected input and output.
profiled_build() {
    local preset="$1"
    shift
    local tree="$top/build/$preset"
    cmake --preset "$preset" "$@" -DCOMBUSTION_PROFILE=generate >&2
    cmake --build --preset "$preset" --target combustion >&2
    rm -rf "$tree/profile"
    # Run in the tree, where the counts are looked for.
    if ! (cd "$tree" && ./combustion < "$top/packaging/profile_training.txt" > /dev/null); then
        echo "the training session of the profiled build failed" >&2
        return 1
    fi
    cmake --preset "$preset" "$@" -DCOMBUSTION_PROFILE=use >&2
    cmake --build --preset "$preset" >&2
}
