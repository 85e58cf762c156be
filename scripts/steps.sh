# shellcheck shell=bash
# Sourced by the test command's scripts: runs a step and says how long it
# took, on a line of its own that CI gathers ("time: NAME: N s").
step() {
    local name=$1 started=$SECONDS
    shift
    "$@"
    echo "time: $name: $((SECONDS - started)) s"
}
