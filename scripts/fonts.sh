#!/usr/bin/env bash
# Fills assets/fonts/ with the faces of the font catalogue and their licences,
# and the colour emoji face that every face falls back on.
#
# Every face comes from its npm package @expo-google-fonts/<name> (static
# TrueType files and the font's own SIL Open Font License text, LICENSE_FONT),
# fetched with `npm pack` at the pinned version below. For each face it writes
#   assets/fonts/<id>/<file>            the regular (400) upright face
#   assets/fonts/<id>/<Stem>-<W>.ttf    the other upright weights, 500 to 900
#   assets/fonts/<id>/OFL.txt           the licence text
# The emoji face comes from its Debian package (fetched with `apt-get
# download`, unpacked with `dpkg-deb`, nothing installed): the TrueType file
# and the SIL Open Font License text of the package's copyright file, under
#   assets/fonts/<id>/<file>  and  assets/fonts/<id>/OFL.txt
# The application registers these files at start-up; nothing is downloaded at
# run time. The output is committed, so this runs only when a face changes.
#
# Usage: scripts/fonts.sh [output folder]   (default: <repo>/assets/fonts)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/assets/fonts}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# id | npm package name (under @expo-google-fonts/) | version | catalogue file
faces='
inter|inter|0.4.2|Inter[opsz,wght].ttf
roboto|roboto|0.4.3|Roboto[wdth,wght].ttf
open_sans|open-sans|0.4.2|OpenSans[wdth,wght].ttf
lato|lato|0.4.1|Lato-Regular.ttf
montserrat|montserrat|0.4.2|Montserrat[wght].ttf
poppins|poppins|0.4.1|Poppins-Regular.ttf
nunito|nunito|0.4.2|Nunito[wght].ttf
nunito_sans|nunito-sans|0.4.2|NunitoSans[YTLC,opsz,wdth,wght].ttf
raleway|raleway|0.4.2|Raleway[wght].ttf
rubik|rubik|0.4.2|Rubik[wght].ttf
work_sans|work-sans|0.4.2|WorkSans[wght].ttf
source_sans_3|source-sans-3|0.4.1|SourceSans3[wght].ttf
lora|lora|0.4.2|Lora[wght].ttf
playfair_display|playfair-display|0.4.2|PlayfairDisplay[wght].ttf
libre_baskerville|libre-baskerville|0.4.3|LibreBaskerville[wght].ttf
pt_sans|pt-sans|0.4.1|PT_Sans-Web-Regular.ttf
pt_serif|pt-serif|0.4.1|PT_Serif-Web-Regular.ttf
public_sans|public-sans|0.4.2|PublicSans[wght].ttf
fira_sans|fira-sans|0.4.1|FiraSans-Regular.ttf
barlow|barlow|0.4.1|Barlow-Regular.ttf
barlow_condensed|barlow-condensed|0.4.1|BarlowCondensed-Regular.ttf
oswald|oswald|0.4.2|Oswald[wght].ttf
cabin|cabin|0.4.2|Cabin[wdth,wght].ttf
karla|karla|0.4.2|Karla[wght].ttf
manrope|manrope|0.4.2|Manrope[wght].ttf
mulish|mulish|0.4.2|Mulish[wght].ttf
quicksand|quicksand|0.4.1|Quicksand[wght].ttf
comfortaa|comfortaa|0.4.2|Comfortaa[wght].ttf
dm_sans|dm-sans|0.4.2|DMSans[opsz,wght].ttf
dm_serif_display|dm-serif-display|0.4.2|DMSerifDisplay-Regular.ttf
space_grotesk|space-grotesk|0.4.1|SpaceGrotesk[wght].ttf
space_mono|space-mono|0.4.2|SpaceMono-Regular.ttf
ibm_plex_sans|ibm-plex-sans|0.4.1|IBMPlexSans[wdth,wght].ttf
ibm_plex_serif|ibm-plex-serif|0.4.1|IBMPlexSerif-Regular.ttf
ibm_plex_mono|ibm-plex-mono|0.4.1|IBMPlexMono-Regular.ttf
inconsolata|inconsolata|0.4.2|Inconsolata[wdth,wght].ttf
jetbrains_mono|jetbrains-mono|0.4.1|JetBrainsMono[wght].ttf
fira_code|fira-code|0.4.1|FiraCode[wght].ttf
bitter|bitter|0.4.2|Bitter[wght].ttf
alegreya|alegreya|0.4.2|Alegreya[wght].ttf
asap|asap|0.4.3|Asap[wdth,wght].ttf
assistant|assistant|0.4.1|Assistant[wght].ttf
archivo|archivo|0.4.2|Archivo[wdth,wght].ttf
heebo|heebo|0.4.2|Heebo[wght].ttf
hind|hind|0.4.1|Hind-Regular.ttf
jost|jost|0.4.2|Jost[wght].ttf
libre_franklin|libre-franklin|0.4.2|LibreFranklin[wght].ttf
sora|sora|0.4.2|Sora[wght].ttf
outfit|outfit|0.4.3|Outfit[wght].ttf
urbanist|urbanist|0.4.2|Urbanist[wght].ttf
'

# Fetch every package (a few at a time).
echo "$faces" | awk -F'|' 'NF==4 {print "@expo-google-fonts/" $2 "@" $3}' \
  | xargs -P 6 -n 1 npm pack --silent --pack-destination "$work" >/dev/null

mkdir -p "$out"
echo "$faces" | while IFS='|' read -r id name version file; do
  [ -n "$id" ] || continue
  tarball="$work/expo-google-fonts-$name-$version.tgz"
  pkg="$work/$id"
  mkdir -p "$pkg"
  tar -xzf "$tarball" -C "$pkg"
  src="$pkg/package"
  regular=$(ls "$src"/400Regular/*.ttf 2>/dev/null | head -n 1 || true)
  if [ -z "$regular" ] || [ ! -s "$src/LICENSE_FONT" ]; then
    echo "fonts.sh: $name $version has no regular face or no licence" >&2
    exit 1
  fi
  dest="$out/$id"
  rm -rf "$dest"
  mkdir -p "$dest"
  cp "$regular" "$dest/$file"
  cp "$src/LICENSE_FONT" "$dest/OFL.txt"
  stem="${file%%[-[]*}"
  stem="${stem%.ttf}"
  for weight in 500Medium 600SemiBold 700Bold 800ExtraBold 900Black; do
    face=$(ls "$src/$weight"/*.ttf 2>/dev/null | head -n 1 || true)
    [ -n "$face" ] && cp "$face" "$dest/$stem-${weight:0:3}.ttf"
  done
  echo "$id: $(ls "$dest" | wc -l) files"
done

# id | Debian package | file inside the package
debian_faces='
noto_color_emoji|fonts-noto-color-emoji|usr/share/fonts/truetype/noto/NotoColorEmoji.ttf
'

echo "$debian_faces" | while IFS='|' read -r id package file; do
  [ -n "$id" ] || continue
  pkg="$work/deb-$id"
  mkdir -p "$pkg"
  (cd "$pkg" && apt-get download "$package" >/dev/null)
  dpkg-deb -x "$pkg"/"$package"_*.deb "$pkg/root"
  copyright="$pkg/root/usr/share/doc/$package/copyright"
  if [ ! -s "$pkg/root/$file" ] || [ ! -s "$copyright" ]; then
    echo "fonts.sh: $package has no $file or no copyright file" >&2
    exit 1
  fi
  dest="$out/$id"
  rm -rf "$dest"
  mkdir -p "$dest"
  cp "$pkg/root/$file" "$dest/"
  # The OFL paragraph of the Debian copyright file, its continuation lines
  # unindented and its lone dots turned back into blank lines.
  awk '/^License: *SIL-1.1/ {inside=1; next}
       inside && /^[^ ]/ {inside=0}
       inside {sub(/^ /, ""); if ($0 == ".") $0 = ""; print}' "$copyright" > "$dest/OFL.txt"
  if ! grep -q "SIL OPEN FONT LICENSE Version 1.1" "$dest/OFL.txt"; then
    echo "fonts.sh: $package carries no SIL Open Font License text" >&2
    exit 1
  fi
  echo "$id: $(ls "$dest" | wc -l) files"
done
