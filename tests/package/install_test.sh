#!/usr/bin/env bash
# Installs the build into a temporary root (DESTDIR), then runs the installed program from another
# working folder, with nothing in the environment pointing at the source tree: the assets check,
# and a short headless stage. Makes the Debian package and looks inside it.
# Exit 77 (skipped) when dpkg-deb is missing.
set -euo pipefail
build=$1
command -v dpkg-deb >/dev/null || { echo "dpkg-deb is missing: skipped"; exit 77; }

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR="$root/dest" cmake --install "$build" --prefix /usr >"$root/install.log"
bin="$root/dest/usr/bin/murkwell"
share="$root/dest/usr/share"
for f in "$bin" "$share/murkwell/assets/scenes/Title.json" "$share/murkwell/generated/Sprites/atlas.json" \
         "$share/applications/org.murkwell.Murkwell.desktop" "$share/metainfo/org.murkwell.Murkwell.metainfo.xml" \
         "$share/icons/hicolor/48x48/apps/murkwell.png" "$share/icons/hicolor/256x256/apps/murkwell.png"; do
  [[ -e "$f" ]] || { echo "not installed: ${f#$root/dest}"; exit 1; }
done
ls "$share/murkwell/generated/Audios/"*.wav >/dev/null || { echo "no synthesised sounds installed"; exit 1; }

mkdir "$root/elsewhere"
cd "$root/elsewhere"
run() { env -u MURKWELL_ASSETS_DIR -u MURKWELL_GENERATED_DIR -u MURKWELL_SPRITES_DIR "$bin" "$@"; }
out=$(run --headless --check-assets)
echo "$out"
[[ "$out" == *"$share/murkwell/assets"* ]] || { echo "the installed program did not check its own assets"; exit 1; }
run --headless --stage 1 --frames 600 --seed 1 --data-dir "$root/data" --trace "$root/trace.jsonl" >/dev/null 2>"$root/run.log" ||
  { cat "$root/run.log"; exit 1; }
grep -q '"kind":"scene","name":"Game_1"' "$root/trace.jsonl" || { echo "stage 1 was not loaded"; exit 1; }
if grep -q '"level":"error"' "$root/trace.jsonl"; then
  echo "errors in the installed run:"; grep '"level":"error"' "$root/trace.jsonl" | head; exit 1
fi

if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$share/metainfo/org.murkwell.Murkwell.metainfo.xml" >"$root/appstream.log" ||
    { cat "$root/appstream.log"; exit 1; }
fi

# The package holds the same tree.
cd "$build"
cpack -G DEB -B "$root/pkg" >"$root/cpack.log" 2>&1 || { cat "$root/cpack.log"; exit 1; }
deb=$(ls "$root"/pkg/*.deb)
contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/murkwell ./usr/share/murkwell/assets/scenes/Title.json ./usr/share/applications/org.murkwell.Murkwell.desktop; do
  grep -qF " $f" <<<"$contents" || { echo "$deb lacks $f"; exit 1; }
done
echo "installed and packaged: $(basename "$deb")"
