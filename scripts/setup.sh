#!/usr/bin/env bash
# Installs whatever is missing on a Debian 12 machine: the build tools, the libraries, and
# what the headless GUI tests use. Safe to run again; it installs only missing packages.
set -euo pipefail

packages=(
  g++ meson ninja-build pkg-config
  libglib2.0-dev libgtk-4-dev libadwaita-1-dev libvte-2.91-gtk4-dev libpcre2-dev
  libtomlplusplus-dev libspdlog-dev libgtest-dev libgmock-dev
  librsvg2-common fonts-dejavu-core
  libx11-dev bash fish zsh dbus dbus-x11 xvfb xauth xdotool x11-xkb-utils imagemagick openbox
  desktop-file-utils appstream gettext locales
)
# The formatter the format check uses; a newer Debian no longer has this version (the check then
# says so and is skipped there).
optional_packages=(clang-format-16)

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

missing=()
for package in "${packages[@]}" "${optional_packages[@]}"; do
  if ! installed "$package"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
  fi
  "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 update -q
  wanted=()
  for package in "${missing[@]}"; do
    if [[ " ${optional_packages[*]} " == *" $package "* ]] &&
      [ -z "$(apt-cache show "$package" 2>/dev/null)" ]; then
      echo "Not in this system's archive, left out: $package"
      continue
    fi
    wanted+=("$package")
  done
  if [ ${#wanted[@]} -gt 0 ]; then
    echo "Installing: ${wanted[*]}"
    "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${wanted[@]}"
  fi
fi

# The locales the translation tests start the program in.
for locale in de_DE fr_FR; do
  if ! locale -a 2>/dev/null | grep -qix "$locale.utf-\?8"; then
    echo "Generating the locale $locale.UTF-8"
    sudo_cmd=()
    if [ "$(id -u)" -ne 0 ]; then
      sudo_cmd=(sudo)
    fi
    "${sudo_cmd[@]}" localedef -i "$locale" -c -f UTF-8 "$locale.UTF-8"
  fi
done
