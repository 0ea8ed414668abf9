#!/usr/bin/env bash
# Draws the pictures shipped in data/ (Pic/ and DeskImage/) with tools/picgen,
# and builds the sample templates on picgen's form pictures with
# tools/samplegen (Modal/, their kind in ModalTree.xml, the data objects they
# bind to in Target.xml), and the program's desktop icons in packaging/icons/.
#   tools/make-pictures.sh        build both in build/ and write into data/
# The output is committed; run this after changing tools/picgen or
# tools/samplegen and commit what it writes. It is the same on every run.
set -euo pipefail

cd "$(dirname "$0")/.."
here=$(pwd)
build="$here/build"
data="$here/data"

picgen=""
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The normal way: the picgen target of the project's own build tree.
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || true
fi
if [ -f "$build/CMakeCache.txt" ] && cmake --build "$build" --target picgen; then
  picgen="$build/tools/picgen"
fi

# Fallback while the project tree does not configure (for example half-way
# through a change elsewhere): build picgen on its own against Qt6::Gui.
if [ -z "$picgen" ] || [ ! -x "$picgen" ]; then
  echo "make-pictures: the project build tree is not usable; building picgen on its own" >&2
  standalone="$scratch/standalone"
  mkdir -p "$standalone"
  cat >"$standalone/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.25)
project(picgen_standalone LANGUAGES CXX)
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
find_package(Qt6 6.4 REQUIRED COMPONENTS Gui)
file(GLOB sources "$here/tools/picgen/*.cpp")
add_executable(picgen \${sources})
target_link_libraries(picgen PRIVATE Qt6::Gui)
EOF
  cmake -S "$standalone" -B "$standalone/b" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$standalone/b"
  picgen="$standalone/b/picgen"
fi

forms="$scratch/forms"
QT_QPA_PLATFORM=offscreen "$picgen" "$data" "$forms"
QT_QPA_PLATFORM=offscreen "$picgen" --icons "$here/packaging/icons"

# The templates are written by the program's own code: samplegen needs the
# project build tree.
if [ -f "$build/CMakeCache.txt" ] && cmake --build "$build" --target samplegen; then
  QT_QPA_PLATFORM=offscreen "$build/tools/samplegen" "$data" "$forms"
else
  echo "make-pictures: the project build tree is not usable; the sample templates stay as they are" >&2
fi
