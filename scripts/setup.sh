#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any is missing.
# With --bench also those that only the benchmarks need.
set -euo pipefail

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
# close windows through the window manager with wmctrl.
packages=(g++ cmake ninja-build ccache libgtest-dev libgmock-dev libbenchmark-dev qt6-base-dev
  espeak-ng sox imagemagick man-db manpages manpages-ru fortunes-ru hunspell-ru
  python3 python3-numpy python3-scipy portaudio19-dev pkg-config
  fonts-liberation2 fonts-dejavu-core qt6-translations-l10n xvfb openbox xdotool wmctrl x11-utils)
# FFTW (single precision) is the yardstick of the FFT benchmark, tclsh that of
# the script and console benchmarks, Praat that of the band-feature chain and DTW,
# scikit-learn's KMeans that of the clustering.
if [ "${1:-}" = "--bench" ]; then packages+=(libfftw3-dev pkg-config tcl praat python3-sklearn); fi

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
fi
