#!/usr/bin/env bash
# Fuzzes the config and theme loaders and the catalogue check with libFuzzer, each for the given number of minutes
# (0: only build and replay the seed corpus). Needs clang 16 or newer: clang 14 cannot compile
# std::expected against libstdc++ 12. Debian 12 has clang 16, Debian 13 17 and later. New findings
# land in build-fuzz/corpus-<target>.
#   scripts/fuzz.sh <minutes>
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:?usage: scripts/fuzz.sh <minutes>}

versions=(16 17 18 19 20)
# An installed clang with its libFuzzer runtime, the oldest first.
installed() {
  local v
  for v in "${versions[@]}"; do
    if command -v "clang++-$v" >/dev/null &&
      compgen -G "/usr/lib/llvm-$v/lib/clang/$v/lib/*/libclang_rt.fuzzer*.a" >/dev/null; then
      echo "$v"
      return
    fi
  done
}
version=$(installed)
if [ -z "$version" ]; then
  for v in "${versions[@]}"; do
    if [ -n "$(apt-cache show "clang-$v" 2>/dev/null)" ]; then
      version=$v
      break
    fi
  done
  [ -n "$version" ] || { echo "fuzz.sh: no clang 16 or newer in the package lists" >&2; exit 1; }
  sudo=; [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get install -y "clang-$version" "libclang-rt-$version-dev"
fi

out=build-fuzz
mkdir -p "$out"
# libstdc++ 12 offers std::expected only above this concepts level, which clang 16 supports
# but does not announce (newer ones announce it themselves).
flags=(-std=c++2b -D__cpp_concepts=202002L -Wno-builtin-macro-redefined -Wno-macro-redefined -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -Isrc $(pkg-config --cflags glib-2.0 tomlplusplus))
libs=($(pkg-config --libs glib-2.0 tomlplusplus))
common=(src/util/unicode.cpp src/util/toml_prescan.cpp)
declare -A sources=(
  [config]="src/config/config.cpp src/config/config_reader.cpp src/config/config_writer.cpp
    src/ui/keys/action_table.cpp"
  [theme]="src/theme/theme.cpp src/theme/color.cpp"
  [catalogue]="src/app/catalogue_check.cpp"
)

for target in config theme catalogue; do
  # shellcheck disable=SC2086
  "clang++-$version" "${flags[@]}" tests/fuzz/${target}_fuzz.cpp ${sources[$target]} "${common[@]}" \
    "${libs[@]}" -o "$out/${target}_fuzz"
  mkdir -p "$out/corpus-$target"
  if [ "$minutes" -gt 0 ]; then
    "$out/${target}_fuzz" -max_total_time=$((minutes * 60)) -max_len=65536 \
      "$out/corpus-$target" "tests/fuzz/corpus/$target"
  else
    "$out/${target}_fuzz" -runs=0 "tests/fuzz/corpus/$target"
  fi
done
