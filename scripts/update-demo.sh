#!/usr/bin/env bash
# Sets up and builds, then runs a whole self-update on this machine with the
# browser's stand-in ORVTessary playing the browser application:
#   1. an update to version 7.1.0.2 (the bundle is 7.1.0.1) signed with the
#      build's development key is served by an HTTP server on 127.0.0.1; the
#      stand-in downloads it with progress, shows the alerts, checks the
#      archive is the publisher's and no older than itself, unpacks the
#      archive it wrote anew from the checked entries into a private
#      .Updates beside its bundle, checks what it unpacked, runs
#      its install script, starts the launcher Readiness, and ends;
#      Readiness starts the stand-in in readiness mode;
#   2. a second run waits for notifications, and one posted with dbus-send
#      for this bundle ("ORV_TESSARY_UPDATE_FAILED") ends the application.
# The transcripts (one JSON object per line) go to stdout. The HTTP server
# and the message bus are the demo's own, and are stopped at the end.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/setup.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$(nproc)" --target orv_tessary readiness orv-sign
secret_key=build/publisher/dev-publisher.key
if [ ! -f "$secret_key" ]; then
  echo "update-demo: no development key ($secret_key): the build uses ORV_PUBLISHER_PUBLIC_KEY_FILE" >&2
  exit 1
fi

demo="$(mktemp -d /tmp/orv-update-demo-XXXXXX)"
server_pid=""
bus_pid=""
stop() {
  set +e
  if [ -n "$server_pid" ]; then kill "$server_pid"; wait "$server_pid"; fi 2>/dev/null
  if [ -n "$bus_pid" ]; then kill "$bus_pid"; fi 2>/dev/null
  rm -rf "$demo"
}
trap stop EXIT

# A copy of the built bundle: the update unpacks beside the bundle it runs
# from, and the build folder stays as it is.
mkdir -p "$demo/Applications" "$demo/tmp" "$demo/www" "$demo/update/updaterFolder"
chmod 700 "$demo/tmp"
cp -a build/ORVTessary.app "$demo/Applications/"
bundle="$demo/Applications/ORVTessary.app"
app="$bundle/Contents/MacOS/ORVTessary"

# The update: an install script and a payload big enough to show progress.
head -c 4194304 /dev/urandom > "$demo/update/updaterFolder/payload.bin"
cat > "$demo/update/updaterFolder/orv_silent_install" <<SCRIPT
#!/bin/sh
echo "orv_silent_install: installing into $bundle" >&2
echo "7.1.0.2" > "$demo/installed-version"
exit 0
SCRIPT
chmod 755 "$demo/update/updaterFolder/orv_silent_install"
build/tools/orv-sign/orv-sign pack "$demo/update" "$secret_key" "$demo/www/ORVPraxelonUpdater.zip" \
  --version 7.1.0.2

# The HTTP server on 127.0.0.1, on a port the system picks.
python3 -u -m http.server --bind 127.0.0.1 --directory "$demo/www" 0 \
  > "$demo/server.log" 2>&1 &
server_pid=$!
port=""
for _ in $(seq 100); do
  port="$(sed -n 's/.*port \([0-9][0-9]*\).*/\1/p' "$demo/server.log" | head -n 1)"
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "update-demo: the HTTP server did not start" >&2; exit 1; }

# The message bus of the demo's own.
bus_out="$(dbus-daemon --session --fork --print-address=1 --print-pid=1)"
export DBUS_SESSION_BUS_ADDRESS="$(sed -n 1p <<<"$bus_out")"
bus_pid="$(sed -n 2p <<<"$bus_out")"
export TMPDIR="$demo/tmp"

echo "=== 1. update from http://127.0.0.1:$port/ORVPraxelonUpdater.zip" >&2
echo "{\"do\":\"update\",\"url\":\"http://127.0.0.1:$port/ORVPraxelonUpdater.zip\"}" > "$demo/update.jsonl"
# Through cat, so the transcript also waits for the stand-in that the
# launcher starts in readiness mode.
"$app" "$demo/update.jsonl" | cat
echo "=== installed version: $(cat "$demo/installed-version")" >&2

echo "=== 2. the install side reports a failed update for this bundle" >&2
printf '{"do":"updater"}\n{"do":"run","seconds":30}\n' > "$demo/wait.jsonl"
"$app" "$demo/wait.jsonl" > "$demo/wait.out" &
app_pid=$!
# Post once the updater listens (its command is done).
for _ in $(seq 100); do
  grep -q '"done":1' "$demo/wait.out" && break
  sleep 0.1
done
post() {
  dbus-send --session --type=signal /macos/DistributedNotificationCenter \
    macos.DistributedNotificationCenter.Post "string:$1" "dict:string:string:$2"
}
post ORV_TESSARY_STARTING_UPDATE "ORVTessary_app_path,$bundle"
post ORV_TESSARY_UPDATE_FAILED "ORVTessary_app_path,$bundle,terminationReason,the installer was cancelled"
wait "$app_pid"
cat "$demo/wait.out"
