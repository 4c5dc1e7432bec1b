#!/usr/bin/env bash
# Installs everything the build needs, idempotently and without prompts.
# V8 comes from Debian's libnode packages, unpacked into third_party/libnode
# (never installed: installing them would replace the machine's nodejs).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

packages=(cmake pkg-config g++ clang clang-format libgtest-dev libgmock-dev libbenchmark-dev
  libjsoncpp-dev liblog4cxx-dev libboost-filesystem-dev libboost-system-dev
  libcurl4-openssl-dev
  libbrotli1 libc-ares2 libicu72 libnghttp2-14 libssl3 libuv1 zlib1g
  util-linux python3 ccache ninja-build libclang-rt-14-dev
  libsodium-dev libzip-dev libsystemd-dev dbus dbus-bin tinyproxy unzip zip curl media-types)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

dest="$root/third_party/libnode"
if [ ! -f "$dest/usr/include/node/v8.h" ] || ! ls "$dest"/usr/lib/*/libnode.so.108 >/dev/null 2>&1; then
  tmp="$(mktemp -d)"
  (cd "$tmp" && apt-get download libnode108 libnode-dev >/dev/null 2>&1 || { apt-get update -qq && apt-get download libnode108 libnode-dev; })
  rm -rf "$dest"; mkdir -p "$dest"
  for deb in "$tmp"/*.deb; do dpkg -x "$deb" "$dest"; done
  rm -rf "$tmp"
fi
