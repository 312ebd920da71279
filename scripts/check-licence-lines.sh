#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every source file of the project names its licence in its first lines: C++ sources and
# headers, shell scripts, CMake files and Python scripts. Prints those that do not.
#
#   bash scripts/check-licence-lines.sh [SOURCE_DIR]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
tag='SPDX-License-Identifier: GPL-3.0-or-later'
missing=0
while IFS= read -r -d '' file; do
  if ! head -n 3 "$file" | grep -qF "$tag"; then
    echo "no licence line: $file"
    missing=$((missing + 1))
  fi
done < <(find . \( -path ./build -o -path ./.git \) -prune -o -type f \
           \( -name '*.cpp' -o -name '*.h' -o -name '*.sh' -o -name '*.cmake' -o -name '*.py' \
              -o -name CMakeLists.txt -o -path ./.ci/run \) -print0)
[ "$missing" -eq 0 ] || { echo "$missing files without the licence line"; exit 1; }
echo "every source file names its licence"
