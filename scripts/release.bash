# The release builds (linux-release, windows-release), configured in one way for scripts/run and
# scripts/package, so that the program one builds is the one the other packs, built once. Sourced.

# The Linux program is built with Debian's hardening flags (fortified functions, stack protector,
# read-only relocations bound at start-up), as dpkg-buildflags gives them for this dpkg; without
# their -g, as the program is stripped.
debian_build_flags() {
  DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CFLAGS_MAINT_STRIP=-g DEB_CXXFLAGS_MAINT_STRIP=-g dpkg-buildflags --get "$1"
}
configure_linux_release() {
  cmake --preset linux-release \
    -DCMAKE_C_FLAGS="$(debian_build_flags CPPFLAGS) $(debian_build_flags CFLAGS)" \
    -DCMAKE_CXX_FLAGS="$(debian_build_flags CPPFLAGS) $(debian_build_flags CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(debian_build_flags LDFLAGS)" \
    -DCMAKE_SHARED_LINKER_FLAGS="$(debian_build_flags LDFLAGS)" >/dev/null
}

configure_windows_release() {
  cmake --preset windows-release >/dev/null
}
