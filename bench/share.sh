#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Tamsor developers
# Cleaning on a network share: a folder mounted with sshfs over a link that holds every message
# for half the round trip each way (delay_pipe in front of the local sftp-server), mounted
# afresh for each command on a fresh copy. `tamsor-cli clean --permanent --builtin` on a
# generated Visual C++ tree against one `find -delete` pass making the same deletions, and
# `--preset node` on Node projects against two `rm -rf` streams. Goal: 3x faster than find at
# 2 ms.
#   bench/share.sh [ENTRIES] [ROUNDS] [ROUND_TRIP_MS] [NODE_PROJECTS]
#   (as root, after scripts/test or scripts/run has built; installs sshfs and the sftp server)
source "$(dirname "$0")/common.sh" "${1:-3000}" "${2:-3}"
rtt_ms=${3:-2}
projects=${4:-4}
export XDG_DATA_HOME="$work/data"

need=()
command -v sshfs >/dev/null || need+=(sshfs)
[ -x /usr/lib/openssh/sftp-server ] || need+=(openssh-sftp-server)
if [ ${#need[@]} -gt 0 ]; then
  apt-get update -qq >&2 && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" >&2
fi

share=$work/share mnt=$work/mnt
mkdir -p "$share" "$mnt"
cat >"$work/ssh" <<EOF
#!/bin/sh
exec "$bin/bench/delay_pipe" $((rtt_ms * 500)) /usr/lib/openssh/sftp-server
EOF
chmod +x "$work/ssh"
unmount() { mountpoint -q "$mnt" && { fusermount3 -u "$mnt" 2>/dev/null || umount "$mnt"; }; true; }
trap 'unmount; rm -rf "$work"' EXIT

# A fresh copy of $work/TEMPLATE in the share, seen through a fresh mount (no cache of the last).
fresh_share() {
  unmount
  rm -rf "$share/tree"
  cp -a "$work/$1" "$share/tree"
  sync
  sshfs -o ssh_command="$work/ssh" "x:$share" "$mnt"
}

"$bin/bench/make_vc_tree" "$work/vc" "$entries" >/dev/null
source "$(dirname "$0")/node_tree.sh"
make_node_projects "$work/node" "$projects"

# The checked rules of the built-in scheme, as find predicates.
types=(dep exe htm idb ilk manifest obj pch pdb res sbr aps ncb opt plg positions suo user)
name_args=()
for t in "${types[@]}"; do name_args+=(-name "*.$t" -o); done
unset 'name_args[${#name_args[@]}-1]'
# A release build's program and its link state are the project's product: the scheme keeps them.
name_args=(\( "${name_args[@]}" \) ! \( -path '*/Release/*' \( -name '*.exe' -o -name '*.ilk' \) \))

two_streams_on_share() {
  local half=$((projects / 2)) i
  (for ((i = 0; i < half; i++)); do rm -rf "$mnt/tree/project$i/node_modules"; done) &
  (for ((i = half; i < projects; i++)); do rm -rf "$mnt/tree/project$i/node_modules"; done) &
  wait
}
export -f two_streams_on_share
export mnt projects

left() { find "$share/tree" | wc -l; }
t_all=() f_all=() n_all=() r_all=()
for ((i = 1; i <= rounds; i++)); do
  # Each side goes first every other round.
  for side in $([ $((i % 2)) = 1 ] && echo "tamsor find" || echo "find tamsor"); do
    fresh_share vc
    if [ "$side" = tamsor ]; then
      read -r t _ st < <(measure "$cli_bin" clean --permanent --builtin "$mnt/tree")
      [ "$st" = 0 ] || { echo "tamsor-cli failed ($st)" >&2; exit 1; }
      left_t=$(left)
    else
      read -r f _ _ < <(measure find "$mnt/tree" -depth \( \( -type f -o -type l \) \
        \( "${name_args[@]}" \) -delete \) -o \( -type d \( -name Debug -o -name debug \) -empty -delete \))
      left_f=$(left)
    fi
  done
  [ "$left_t" = "$left_f" ] || echo "warning: tamsor left $left_t entries, find $left_f" >&2
  fresh_share node
  read -r n _ st < <(measure "$cli_bin" clean --permanent --preset node "$mnt/tree")
  [ "$st" = 0 ] || { echo "tamsor-cli --preset node failed ($st)" >&2; exit 1; }
  left_n=$(left)
  fresh_share node
  read -r r _ _ < <(measure bash -c two_streams_on_share)
  [ "$(left)" = "$left_n" ] || echo "warning: rm -rf left another tree" >&2
  echo "round $i: Visual C++ tree: tamsor ${t}s, find -delete ${f}s;" \
    "node_modules: tamsor ${n}s, two rm -rf streams ${r}s"
  t_all+=("$t") f_all+=("$f") n_all+=("$n") r_all+=("$r")
done
unmount
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
t=$(median "${t_all[@]}") f=$(median "${f_all[@]}") n=$(median "${n_all[@]}") r=$(median "${r_all[@]}")
printf 'share at %s ms round trip, medians of %s: %s-entry tree %.3f s against find -delete %.3f s (%.2fx faster); %s Node projects %.3f s against two rm -rf streams %.3f s (%.2fx faster)\n' \
  "$rtt_ms" "$rounds" "$entries" "$t" "$f" "$(awk "BEGIN{print $f / $t}")" "$projects" "$n" "$r" \
  "$(awk "BEGIN{print $r / $n}")"
