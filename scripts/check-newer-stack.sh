#!/usr/bin/env bash
# Builds and tests the current tree on Debian 13 (newer GTK, libadwaita and VTE), where the
# compat module takes its newer branches. Runs the whole test suite there, GUI tests included;
# with a command after "--", runs that instead, in the tree's copy (the peers benchmark there:
# scripts/check-newer-stack.sh -- sh -c 'scripts/setup.sh && benchmarks/peers/peers.py -n 3').
#   scripts/check-newer-stack.sh [CHROOT_DIR] [-- COMMAND [ARGS...]]
# Needs root (debootstrap, chroot, mounts). The chroot is created once and reused; by default
# it lives in ${XDG_CACHE_HOME:-~/.cache}/ombrix/trixie. Not part of the test command: the
# first run downloads about a quarter of a gigabyte.
set -euo pipefail
cd "$(dirname "$0")/.."
tree=$(pwd)

if [ "$(id -u)" -ne 0 ]; then
  echo "check-newer-stack.sh needs root (debootstrap, chroot and mounts)" >&2
  exit 1
fi

root=${XDG_CACHE_HOME:-$HOME/.cache}/ombrix/trixie
if [ $# -gt 0 ] && [ "$1" != "--" ]; then
  root=$1
  shift
fi
command=(scripts/test.sh)
if [ $# -gt 0 ]; then
  if [ "$1" != "--" ] || [ $# -lt 2 ]; then
    echo "usage: scripts/check-newer-stack.sh [CHROOT_DIR] [-- COMMAND [ARGS...]]" >&2
    exit 2
  fi
  shift
  command=("$@")
fi
# The same archive the host's apt uses.
mirror=$(grep -hoE '^(URIs:|deb) +https?://[^ ]+/debian/?( |$)' \
  /etc/apt/sources.list /etc/apt/sources.list.d/*.sources 2>/dev/null |
  grep -oE 'https?://[^ ]+' | head -n 1 || true)
mirror=${mirror:-http://deb.debian.org/debian}
started=$(date +%s)

if ! command -v debootstrap >/dev/null; then
  apt-get -o DPkg::Lock::Timeout=600 update -q
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -q \
    --no-install-recommends debootstrap
fi

if [ ! -x "$root/usr/bin/apt-get" ] || [ ! -f "$root/.ombrix-chroot-ready" ]; then
  echo "Creating the Debian 13 chroot in $root"
  mkdir -p "$root"
  debootstrap --variant=minbase trixie "$root" "$mirror"
  touch "$root/.ombrix-chroot-ready"
fi

mounts=()
mount_in() { # TYPE SOURCE TARGET [OPTIONS]
  mkdir -p "$root/$3"
  mount -t "$1" ${4:+-o "$4"} "$2" "$root/$3"
  mounts=("$root/$3" "${mounts[@]}")
}

cleanup() {
  # Nothing started inside the chroot may outlive the run.
  local pid
  for pid in $(ls /proc | grep -E '^[0-9]+$'); do
    if [ "$(readlink "/proc/$pid/root" 2>/dev/null)" = "$(realpath "$root")" ]; then
      kill -9 "$pid" 2>/dev/null || true
    fi
  done
  local target
  for target in "${mounts[@]}"; do
    umount -l "$target" 2>/dev/null || true
  done
}
trap cleanup EXIT

mount_in proc proc /proc
mount_in devpts devpts /dev/pts newinstance,ptmxmode=0666,mode=0620
# The pseudo-terminal multiplexer of this private devpts instance.
rm -f "$root/dev/ptmx"
ln -s pts/ptmx "$root/dev/ptmx"
mount_in tmpfs tmpfs /dev/shm mode=1777
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true

# The tree as it is now, committed or not, without build directories.
rm -rf "$root/src/ombrix"
mkdir -p "$root/src/ombrix"
git ls-files -co --exclude-standard -z | tar --null -cf - -T - | tar -xf - -C "$root/src/ombrix"

set +e
chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root TERM=dumb \
  bash -c 'cd /src/ombrix && exec "$@"' bash "${command[@]}" 2>&1 | tee "$root/src/test.log"
status=${PIPESTATUS[0]}
set -e

version() { chroot "$root" pkg-config --modversion "$1" 2>/dev/null || echo "not installed"; }
echo
echo "Debian $(cat "$root/etc/debian_version"):" \
  "GTK $(version gtk4), libadwaita $(version libadwaita-1), VTE $(version vte-2.91-gtk4)," \
  "toml++ $(version tomlplusplus), $(chroot "$root" g++ --version | head -n 1)"
echo "Took $(($(date +%s) - started)) s."
if [ "${command[*]}" != scripts/test.sh ]; then
  exit "$status"
fi
grep -E '^ombrix: [0-9]+ passed' "$root/src/test.log" | tail -n 1 ||
  echo "ombrix: 0 passed, 1 failed"
exit "$status"
