#!/usr/bin/env bash
# k3replay.exe under Wine prints byte for byte what the Linux k3replay prints: every plan kind,
# formula periods 1 to 3, steered and honest (both on a tick clock: without one the plan is seeded
# from the machine's tick count, on either system), live draws, the page's box, and
# the errors.   k3replay_windows_matches_linux.sh K3REPLAY_EXE LINUX_K3REPLAY HISTORY
set -euo pipefail
exe=$1 linux=$2 history=$3
[ -x "$linux" ] || { echo "no Linux k3replay at $linux (configure the Windows build with K3_LINUX_BUILD)" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Wine reads the history through its Z: drive; both programs are given the same file.
cp "$history" "$scratch/历史.txt"
cd "$scratch"

cases=()
for plan in 独胆定1码 百位定3码 十位定3码 个位定4码 和值大小 和值单双 二同号复选 三不同号; do
  for periods in 1 2 3; do
    cases+=("--plan $plan --periods $periods --ticks 500,3 历史.txt")
    cases+=("--plan $plan --periods $periods --honest --ticks 1000,7 --live 5 历史.txt")
  done
done
cases+=("--live 5 --ticks 500,3 历史.txt" "--page 历史.txt" "--plan 吉林独胆定1码 历史.txt" "--periods 4 历史.txt"
        "--version" "没有这个文件.txt")

failures=0
for args in "${cases[@]}"; do
  read -ra argv <<<"$args"
  linux_status=0 windows_status=0
  "$linux" "${argv[@]}" >linux.out 2>linux.err || linux_status=$?
  wine "$exe" "${argv[@]}" >windows.out 2>windows.err || windows_status=$?
  if ! cmp -s linux.out windows.out || [ "$linux_status" != "$windows_status" ]; then
    echo "DIFFERS: k3replay $args (exit $linux_status on Linux, $windows_status on Windows)"
    diff linux.out windows.out | head -20 || true
    failures=$((failures + 1))
  fi
done
echo "${#cases[@]} runs compared, $failures differ"
[ "$failures" -eq 0 ]
