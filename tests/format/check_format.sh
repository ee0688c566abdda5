#!/usr/bin/env bash
# usage: check_format.sh SOURCE_DIR CLANG_FORMAT GIT
# Runs clang-format --dry-run -Werror over the C++ files git tracks in
# SOURCE_DIR; each file it would change is named with the first lines that
# differ. To mend them: clang-format -i FILE...
set -euo pipefail
source_dir=$1 clang_format=$2 git=$3
if [ -z "$clang_format" ] || [ "${clang_format%-NOTFOUND}" != "$clang_format" ]; then
    echo "SKIP: no clang-format (scripts/setup.sh installs it)"
    exit 77
fi
if [ -z "$git" ] || [ "${git%-NOTFOUND}" != "$git" ] ||
    ! "$git" -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    echo "SKIP: the sources are not a git checkout, so there is no list of tracked files"
    exit 77
fi
cd "$source_dir"
files=()
while IFS= read -r -d '' file; do
    if [ -f "$file" ]; then files+=("$file"); fi
done < <("$git" ls-files -z -- '*.cpp' '*.h')
if "$clang_format" --dry-run -Werror "${files[@]}"; then
    echo "format: ${#files[@]} files as clang-format lays them out"
else
    echo "format: the files above differ from clang-format's layout (clang-format -i FILE mends one)" >&2
    exit 1
fi
