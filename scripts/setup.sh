#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any is missing.
# With --bench also those that only the benchmarks need, with --fuzz AFL++.
# Everything it prints goes to standard error, so that a piped session of the
# console started by scripts/run.sh begins with the console's own output.
set -euo pipefail
exec 1>&2
cd "$(dirname "$0")/.."

# qt6-base-dev brings Qt Widgets and QtTest for the desktop front end; its
# tests run on the offscreen platform, so no display server is needed.
# espeak-ng and sox make the noisy word set of the end-to-end recognition
# test and check written WAV files. The tests also compare with outside
# tools and data: ImageMagick (pictures and rendered windows), Russian and
# English manual pages, fortunes and the Russian hunspell word list (texts and
# dictionaries), python3 with numpy and scipy (reference computations).
# PortAudio (found through pkg-config) is the sound devices' backend. The
# windows draw their stated fonts with metric-compatible faces (Liberation for
# Courier New, Arial, Times and Garamond, DejaVu Sans Mono for Fixedsys), and
# Qt's own dialogs speak Russian from Qt's translations. The tests of the
# windows on a real X server run Xvfb with openbox, type with xdotool and
# close windows through the window manager with wmctrl. The settings tests
# read and write reals under the Russian locale, whose decimal mark is a comma
# (locales, and the locale made below).
packages=(g++ cmake ninja-build ccache libgtest-dev libgmock-dev libbenchmark-dev qt6-base-dev locales
  espeak-ng sox imagemagick man-db manpages manpages-ru fortunes-ru hunspell-ru
  python3 python3-numpy python3-scipy portaudio19-dev pkg-config
  fonts-liberation2 fonts-dejavu-core qt6-translations-l10n xvfb openbox xdotool wmctrl x11-utils)
# FFTW (single precision) is the yardstick of the FFT benchmark, tclsh that of
# the script and console benchmarks, Praat that of the band-feature chain and DTW,
# scikit-learn's KMeans that of the clustering.
case "${1:-}" in
  --bench) packages+=(libfftw3-dev tcl praat python3-sklearn) ;;
  --fuzz) packages+=(afl++) ;;
esac

# The packages were all found installed when the stamp was written with this
# list, and nothing has been installed or removed since (dpkg's status file
# is older): there is nothing to check.
stamp="build/setup${1:+-${1#--}}.stamp"
list="${packages[*]}"
locale="ru_RU.UTF-8"
has_locale() { locale -a 2>/dev/null | grep -qix 'ru_RU\.utf-\?8'; }
if [ -f "$stamp" ] && [ "$stamp" -nt /var/lib/dpkg/status ] && [ "$(cat "$stamp")" = "$list" ] && has_locale; then
  exit 0
fi
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

# A package counts as there when dpkg has it installed, also while its
# triggers wait; one unpacked or half-configured (another apt-get may be
# configuring it right now) goes to apt-get, which waits for that one's lock
# and finishes it, or does nothing once it is done.
declare -A state=()
while read -r package status; do
  state[$package]=$status
done < <(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for package in "${packages[@]}"; do
  case "${state[$package]:-absent}" in
    installed | triggers-pending | triggers-awaited) ;;
    *) missing+=("$package") ;;
  esac
done

# Updates the package lists and installs packages, waiting for another
# apt-get or dpkg to let go of its locks rather than fail
# (scripts/apt_lists.sh).
source scripts/apt_lists.sh

if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  update_lists
  install_packages "${missing[@]}"
fi

# The locale is listed in locale.gen, so that a later locale-gen keeps it.
if ! has_locale; then
  echo "making the locale $locale"
  $sudo sed -i "s/^# *\($locale UTF-8\)/\1/" /etc/locale.gen
  grep -qx "$locale UTF-8" /etc/locale.gen || echo "$locale UTF-8" | $sudo tee -a /etc/locale.gen >/dev/null
  $sudo locale-gen
fi
mkdir -p build
echo "$list" >"$stamp"
