#!/usr/bin/env bash
# The written rules, checked: includes follow the dependency direction (however they are spelled,
# with a test of the checker itself), the code is formatted with the root .clang-format and no
# line passes 100 columns, and the committed output of the content generators is what they
# write. Each check names the file and line it refuses.
set -uo pipefail
cd "$(dirname "$0")/.."
status=0

echo "== includes"
python3 scripts/check_includes.py || status=1
python3 scripts/check_includes_test.py || status=1

echo "== format"
mapfile -t sources < <(git ls-files '*.h' '*.cpp')
clang-format --dry-run -Werror "${sources[@]}" || status=1
if awk 'length > 100 { printf "%s:%d: line of %d columns (at most 100)\n", FILENAME, FNR, length;
                       found = 1 } END { exit found }' "${sources[@]}"; then :; else status=1; fi

echo "== generated content"
python3 content/tools/make_vehicles.py || status=1
python3 content/tools/make_garage.py || status=1
python3 content/tools/make_game.py || status=1
python3 content/tools/make_terrain.py || status=1
python3 tests/fixtures/suspension/make_models.py || status=1
if ! git diff --exit-code --stat -- content tests/fixtures core/GaragePages.h ':(exclude)*.py'; then
    echo "the generated content above differs from what the generators write; run them and commit"
    status=1
fi
untracked=$(git ls-files --others --exclude-standard -- content tests/fixtures core/GaragePages.h)
if [ -n "$untracked" ]; then
    echo "generators wrote files that are not committed:"
    echo "$untracked"
    status=1
fi

if [ "$status" -ne 0 ]; then echo "checks failed"; fi
exit "$status"
