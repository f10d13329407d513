# Sourced by scripts/build, run and test: the tree they share.
# TARVANO_BUILD_TYPE picks the build: RelWithDebInfo (optimised, assertions
# kept; the default) lives in build/, any other type in build-<type>/
# (TARVANO_BUILD_TYPE=Debug: build-debug/). TARVANO_BUILD_DIR names another
# folder.
build_type="${TARVANO_BUILD_TYPE:-RelWithDebInfo}"
if [ "$build_type" = RelWithDebInfo ]; then
  build_dir="${TARVANO_BUILD_DIR:-$root/build}"
else
  build_dir="${TARVANO_BUILD_DIR:-$root/build-$(echo "$build_type" | tr '[:upper:]' '[:lower:]')}"
fi
