#!/usr/bin/env bash
# Adds up the test programs' XML reports of the given build folders into one closing line,
# after one line per folder. An argument is a folder or "label=folder". Every run counts:
# a program run twice (in two locales, or once more under sanitizers) counts its cases
# twice, so the folder lines show where the figures come from. A program that left no
# report (it crashed, a sanitizer stopped it, or it never ran) counts as one failure.
set -u
passed=0 failed=0 skipped=0
for arg in "$@"; do
  label=${arg%%=*} dir=${arg#*=}
  if [ "$label" = "$arg" ] || [[ $label == */* ]]; then
    label=${arg##*/} dir=$arg
  fi
  here_passed=0 here_failed=0 here_skipped=0
  for expected in "$dir"/expected-tests/*; do
    [ -e "$expected" ] || continue
    name=${expected##*/}
    # A program run in parts (tools/wine_lanes.py) leaves one report per part and the count.
    reports=("$dir/results/$name.xml")
    if [ -f "$dir/results/$name.parts" ]; then
      reports=()
      for ((part = 0; part < $(cat "$dir/results/$name.parts"); part++)); do
        reports+=("$dir/results/$name.part$part.xml")
      done
    fi
    for xml in "${reports[@]}"; do
      if [ ! -f "$xml" ]; then
        echo "no report from $name ($label): ${xml##*/}" >&2
        here_failed=$((here_failed + 1))
        continue
      fi
      head=$(grep -o '<testsuites tests="[0-9]*" failures="[0-9]*"' "$xml" | head -n 1)
      tests=$(echo "$head" | sed 's/.*tests="\([0-9]*\)".*/\1/')
      fails=$(echo "$head" | sed 's/.*failures="\([0-9]*\)".*/\1/')
      skips=$(grep -c 'result="skipped"' "$xml")
      here_passed=$((here_passed + ${tests:-0} - ${fails:-0} - skips))
      here_failed=$((here_failed + ${fails:-0}))
      here_skipped=$((here_skipped + skips))
    done
  done
  echo "  $label: $here_passed passed, $here_failed failed, $here_skipped skipped"
  passed=$((passed + here_passed))
  failed=$((failed + here_failed))
  skipped=$((skipped + here_skipped))
done
echo "tests: $passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]
