# Nayuki's QR Code generator (C++) as the target droplet_qrcodegen: Debian's libqrcodegencpp-dev on
# Linux; for the Windows build its source from Debian's source package, which scripts/setup unpacks
# into build/third-party/qrcodegen, compiled here with the cross compiler.
if(TARGET droplet_qrcodegen)
  return()
endif()
if(WIN32)
  set(DROPLET_QRCODEGEN_SOURCE "${PROJECT_SOURCE_DIR}/build/third-party/qrcodegen/cpp" CACHE PATH
      "The folder of the QR Code generator's qrcodegen.cpp and qrcodegen.hpp")
  if(NOT EXISTS "${DROPLET_QRCODEGEN_SOURCE}/qrcodegen.cpp")
    message(FATAL_ERROR "qrcodegen.cpp not found in ${DROPLET_QRCODEGEN_SOURCE}: run scripts/setup")
  endif()
  add_library(droplet_qrcodegen STATIC "${DROPLET_QRCODEGEN_SOURCE}/qrcodegen.cpp")
  target_include_directories(droplet_qrcodegen SYSTEM PUBLIC "${DROPLET_QRCODEGEN_SOURCE}")
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(QRCODEGENCPP REQUIRED IMPORTED_TARGET qrcodegencpp)
  add_library(droplet_qrcodegen INTERFACE)
  target_link_libraries(droplet_qrcodegen INTERFACE PkgConfig::QRCODEGENCPP)
endif()
