# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Tamsor developers
# Sourced by the timing scripts: make_node_projects DIR COUNT makes COUNT generated Node
# projects in DIR, each package.json and a node_modules of 60 packages, each with nested folders
# and 24 files (about 1,900 entries a project); two_streams and one_mv_each are what tamsor-cli
# is measured against on the first $projects of them in $work/tree (run through `bash -c`).
make_node_projects() {
  local root=$1 count=$2 i k
  for ((i = 0; i < count; i++)); do
    local p=$root/project$i
    mkdir -p "$p"
    echo '{"name": "p"}' >"$p/package.json"
    local paths=()
    for ((k = 0; k < 60; k++)); do
      local pkg=$p/node_modules/pkg$k
      mkdir -p "$pkg/lib/util" "$pkg/dist/esm" "$pkg/node_modules/dep/lib"
      for f in index.js package.json README.md LICENSE lib/a.js lib/b.js lib/util/c.js \
        lib/util/d.js dist/x.js dist/x.map dist/esm/x.mjs dist/esm/y.mjs \
        node_modules/dep/index.js node_modules/dep/package.json node_modules/dep/lib/e.js \
        node_modules/dep/lib/f.js lib/g.js lib/h.js lib/util/i.js dist/j.js dist/k.js \
        dist/esm/l.mjs node_modules/dep/lib/m.js node_modules/dep/n.js; do
        paths+=("$pkg/$f")
      done
    done
    printf '%s\0' "${paths[@]}" | xargs -0 touch
  done
}

# Two `rm -rf` streams side by side, each taking half of the node_modules folders.
two_streams() {
  local half=$((projects / 2)) i
  (for ((i = 0; i < half; i++)); do rm -rf "$work/tree/project$i/node_modules"; done) &
  (for ((i = half; i < projects; i++)); do rm -rf "$work/tree/project$i/node_modules"; done) &
  wait
}
# One `mv` per node_modules folder, into $work/moved.
one_mv_each() {
  local i
  for ((i = 0; i < projects; i++)); do mv "$work/tree/project$i/node_modules" "$work/moved/$i"; done
}
export -f two_streams one_mv_each
