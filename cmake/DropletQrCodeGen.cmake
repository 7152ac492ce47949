# Nayuki's QR Code generator, its C library, as the target droplet_qrcodegen: Debian's
# libqrcodegen-dev on Linux; for the Windows build its source from Debian's source package, which
# scripts/setup unpacks into build/third-party/qrcodegen, compiled here with the cross compiler.
if(TARGET droplet_qrcodegen)
  return()
endif()
if(WIN32)
  set(DROPLET_QRCODEGEN_SOURCE "${PROJECT_SOURCE_DIR}/build/third-party/qrcodegen/c" CACHE PATH
      "The folder of the QR Code generator's qrcodegen.c and qrcodegen.h")
  if(NOT EXISTS "${DROPLET_QRCODEGEN_SOURCE}/qrcodegen.c")
    message(FATAL_ERROR "qrcodegen.c not found in ${DROPLET_QRCODEGEN_SOURCE}: run scripts/setup")
  endif()
  enable_language(C)
  add_library(droplet_qrcodegen STATIC "${DROPLET_QRCODEGEN_SOURCE}/qrcodegen.c")
  target_include_directories(droplet_qrcodegen SYSTEM PUBLIC "${DROPLET_QRCODEGEN_SOURCE}")
  target_compile_options(droplet_qrcodegen PRIVATE $<$<CONFIG:MinSizeRel>:-ffunction-sections -fdata-sections>)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(QRCODEGEN REQUIRED IMPORTED_TARGET qrcodegen)
  add_library(droplet_qrcodegen INTERFACE)
  target_link_libraries(droplet_qrcodegen INTERFACE PkgConfig::QRCODEGEN)
endif()
