#!/usr/bin/env bash
# Installs every Debian package Burrow builds, tests or runs with.
# Idempotent: when everything is there it only checks and says so.
set -euo pipefail

packages=(
  # tool chain
  build-essential cmake ninja-build pkg-config git clang-format clang-tidy
  # libraries
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libimgui-dev libbullet-dev libsqlite3-dev
  libcurl4-openssl-dev nlohmann-json3-dev libglm-dev libstb-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # the JNI host: OpenJDK headers, libjvm and javac (the host jar, the Java VM of the JNI tests)
  default-jdk-headless
  # run time: CJK font, sound making, display-less runs, software GL
  fonts-wqy-microhei sox xvfb xauth libgl1-mesa-dri python3
  # the Debian package's check
  lintian
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#packages[@]} packages present"
  exit 0
fi

echo "install-deps: missing: ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    SUDO=sudo
  else
    echo "install-deps: not root. Run this once, then try again:"
    echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}"
    exit 1
  fi
else
  SUDO=
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
