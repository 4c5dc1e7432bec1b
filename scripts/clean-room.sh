#!/usr/bin/env bash
# Runs the README's commands as a new user of a new machine would: on a
# freshly made Debian 12 root (debootstrap, variant minbase, nothing installed
# by hand), the checkout in root's private home folder (0700, as every new
# user's is), with /tmp on a tmpfs and a clean environment (HOME, PATH and TERM
# only). A missing install step in scripts/setup.sh, or a program that needs
# the checkout to be reachable, fails here even where the host hides it.
#
#   scripts/clean-room.sh [COMMAND...]
#
# Without a COMMAND it runs the tests (scripts/test.sh), then the main job
# (scripts/run.sh), then the update demo (scripts/update-demo.sh), each timed,
# and stops at the first that fails.
#
# Needs root (for debootstrap, chroot and mounts) and Debian's package archive,
# reached through the host's own apt sources. Prints how long each step took
# and exits with the command's status. The root lies outside the checkout (in
# $ORV_CLEAN_ROOT_PARENT, default /var/tmp) and is removed at the end; nothing
# stays mounted after success, failure or interruption.
#
# Cache: debootstrap's unmodified base is made once per machine in
# $ORV_CLEAN_ROOT_CACHE (default /var/cache/orv-clean-room) and copied for each
# run, which saves the half minute or more that making it takes. The copy is
# what runs; the base itself is never entered. A base older than a month is
# made again; delete the folder to force it.
set -euo pipefail
checkout="$(cd "$(dirname "$0")/.." && pwd)"
suite=bookworm
cache="${ORV_CLEAN_ROOT_CACHE:-/var/cache/orv-clean-room}"
base="$cache/$suite-minbase"
inside=/root/orv

if [ "$(id -u)" -ne 0 ]; then
  exec sudo -- bash "$0" "$@"
fi

step_started=$SECONDS
run_started=$SECONDS
step_done() {
  echo "=== clean room: $1 took $((SECONDS - step_started)) s"
  step_started=$SECONDS
}

# The first Debian archive that the host's apt sources name for $suite, in
# either format (one-line or deb822).
host_mirror() {
  cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
    sed 's/\[[^]]*\]//' | awk -v suite="$suite" '$1 == "deb" && $3 == suite { print $2; exit }'
  cat /etc/apt/sources.list.d/*.sources 2>/dev/null |
    awk -v suite="$suite" '
      function flush() { if (deb && has_suite && uri != "") { print uri; exit }
                         deb = has_suite = 0; uri = "" }
      /^[ \t]*$/ { flush(); next }
      /^Types:/ { for (i = 2; i <= NF; i++) if ($i == "deb") deb = 1 }
      /^URIs:/ { uri = $2 }
      /^Suites:/ { for (i = 2; i <= NF; i++) if ($i == suite) has_suite = 1 }
      END { flush() }'
}

root=""
mounts=()
cleanup() {
  local status=$?
  trap - EXIT INT TERM
  if [ -n "$root" ]; then
    # Whatever the command left running inside (a bus, a server) holds the
    # mounts: end it first.
    local pid pids
    for signal in TERM KILL; do
      pids=()
      for pid in /proc/[0-9]*; do
        [ "$(readlink "$pid/root" 2>/dev/null)" = "$root" ] && pids+=("${pid#/proc/}")
      done
      [ ${#pids[@]} -eq 0 ] && break
      kill "-$signal" "${pids[@]}" 2>/dev/null || true
      sleep 2
    done
    local i
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
      umount "${mounts[i]}" 2>/dev/null || umount -l "${mounts[i]}" || true
    done
    # Never remove while anything is still mounted below the root: a bound
    # /dev would be emptied with it.
    if awk -v root="$root/" 'index($5 "/", root) == 1 { found = 1 } END { exit !found }' \
        /proc/self/mountinfo; then
      echo "clean room: $root still has mounts; left in place" >&2
      [ "$status" -ne 0 ] || status=1
    else
      rm -rf --one-file-system "$root"
    fi
    step_done "clean-up"
  fi
  echo "=== clean room: total $((SECONDS - run_started)) s, exit status $status"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

if ! command -v debootstrap >/dev/null; then
  DEBIAN_FRONTEND=noninteractive apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap >/dev/null
fi
step_done "host tools"

mirror="$(host_mirror | head -n 1)"
if [ -z "$mirror" ]; then
  echo "clean room: the host's apt sources name no archive for $suite" >&2
  exit 1
fi
# The stamp is written once the base is whole; its age is the base's.
stamp="$base.made"
base_is_usable() {
  [ -d "$base" ] && [ -f "$stamp" ] && [ -z "$(find "$stamp" -mtime +30)" ]
}
mkdir -p "$cache"
if base_is_usable; then
  echo "=== clean room: base root from $base"
else
  exec 9>"$cache/lock"
  flock 9  # one maker at a time
  if ! base_is_usable; then
    rm -rf --one-file-system "$stamp" "$base.new" "$base"
    debootstrap --variant=minbase "$suite" "$base.new" "$mirror" >"$cache/debootstrap.log" 2>&1 ||
      { tail -n 20 "$cache/debootstrap.log" >&2; exit 1; }
    mv "$base.new" "$base"
    touch "$stamp"
  fi
  flock -u 9
fi
step_done "base root"

root="$(mktemp -d "${ORV_CLEAN_ROOT_PARENT:-/var/tmp}/orv-clean-room.XXXXXX")"
case "$root/" in "$checkout"/*) echo "clean room: root inside the checkout" >&2; exit 1 ;; esac
cp -a "$base/." "$root/"
# The host's own archives, and the keys they are signed with.
rm -f "$root/etc/apt/sources.list"
cp /etc/resolv.conf "$root/etc/resolv.conf"
for sources in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
  [ -f "$sources" ] || continue
  cp "$sources" "$root$sources"
  for key in $(sed -n 's/.*[Ss]igned-[Bb]y[:=] *\([^] ]*\).*/\1/p' "$sources"); do
    if [ -f "$key" ] && [ ! -e "$root$key" ]; then
      mkdir -p "$root$(dirname "$key")"
      cp "$key" "$root$key"
    fi
  done
done
step_done "fresh root"

mount_in() {
  local target="$root$1"; shift
  mkdir -p "$target"
  mount "$@" "$target"
  mounts+=("$target")
}
# The root a mount point of its own, as a machine's root is, so that mount
# namespaces made inside (unshare -m) can make their mounts private.
mount --bind "$root" "$root"
mounts+=("$root")
mount --make-private "$root"
mount_in /proc -t proc proc
mount_in /sys --bind /sys
mount_in /dev --bind /dev
mount_in /dev/pts --bind /dev/pts
mount_in /dev/shm -t tmpfs -o mode=1777 tmpfs
mount_in /tmp -t tmpfs -o mode=1777 tmpfs
step_done "mounts"

# The checkout as git sees it: tracked and new files, uncommitted changes
# included, nothing that git ignores (build folders, third_party/).
chmod 700 "$root/root"
mkdir -p "$root$inside"
git -C "$checkout" -c safe.directory="$checkout" ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' file; do
    if [ -e "$checkout/$file" ] || [ -L "$checkout/$file" ]; then printf '%s\0' "$file"; fi
  done |
  tar -C "$checkout" --null --no-recursion -T - -cf - | tar -C "$root$inside" -xf -
step_done "checkout copy"

run_inside() {
  echo "=== clean room: $*"
  local status
  set +e
  chroot "$root" /usr/bin/env -i HOME=/root TERM="${TERM:-dumb}" \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    /bin/bash -c 'cd "$0" && exec "$@"' "$inside" "$@" </dev/null &
  wait $!
  status=$?
  set -e
  step_done "$*"
  return "$status"
}

if [ $# -gt 0 ]; then
  run_inside "$@"
else
  for script in test.sh run.sh update-demo.sh; do
    run_inside bash "scripts/$script"
  done
fi
