#!/bin/sh
# Each pattern of the shuffled suite's skip list must still name at least one test: a suite
# renamed under it would bring its slow whole-game tests back into the shuffled runs unseen.
# Usage: shuffle_skips.sh <immortals_tests> <pattern>[:<pattern>...]
tests=$1
failed=0
old_ifs=$IFS
IFS=:
for pattern in $2; do
    IFS=$old_ifs
    if ! "$tests" --gtest_list_tests --gtest_filter="$pattern" | grep -q '^  '; then
        echo "the shuffled suite's skip \"$pattern\" names no test"
        failed=1
    fi
done
exit $failed
