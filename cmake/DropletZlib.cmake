# zlib as the target droplet_zlib: on Linux the system's shared library, as Debian's packages want
# it; for the Windows program, which needs no DLLs, zlib's source from Debian's source package,
# which scripts/setup unpacks into build/third-party/zlib, compiled here with the cross compiler.
# Built with the program, every function in a section of its own and optimised with it at the link,
# only what the program calls is linked (MinGW's prebuilt libz.a brought all of inflate.c, gzip
# header code and all), and the CRC-32 tables (9 KB) are computed on first use instead of stored in
# the program. Its own -O2 stays: inflating is the hot path. The tests' zip builder deflates, so
# the library holds deflate too; the program links none of it.
if(TARGET droplet_zlib)
  return()
endif()
if(WIN32)
  set(DROPLET_ZLIB_SOURCE "${PROJECT_SOURCE_DIR}/build/third-party/zlib" CACHE PATH
      "The folder of zlib's source (inflate.c, zlib.h and the rest)")
  if(NOT EXISTS "${DROPLET_ZLIB_SOURCE}/inflate.c")
    message(FATAL_ERROR "zlib's inflate.c not found in ${DROPLET_ZLIB_SOURCE}: run scripts/setup")
  endif()
  enable_language(C)
  set(sources adler32.c crc32.c inffast.c inflate.c inftrees.c zutil.c deflate.c trees.c)
  list(TRANSFORM sources PREPEND "${DROPLET_ZLIB_SOURCE}/")
  add_library(droplet_zlib STATIC ${sources})
  target_include_directories(droplet_zlib SYSTEM PUBLIC "${DROPLET_ZLIB_SOURCE}")
  target_compile_definitions(droplet_zlib PRIVATE DYNAMIC_CRC_TABLE)
  target_compile_options(droplet_zlib PRIVATE -O2 $<$<CONFIG:MinSizeRel>:-ffunction-sections -fdata-sections>)
else()
  find_package(ZLIB REQUIRED)
  add_library(droplet_zlib INTERFACE)
  target_link_libraries(droplet_zlib INTERFACE ZLIB::ZLIB)
endif()
