# Chooses the platform layer: every platform service has one file per platform,
# named <service>_win32.cpp or <service>_posix.cpp, and this picks the right one.
if(WIN32)
  set(DROPLET_PLATFORM win32)
else()
  set(DROPLET_PLATFORM posix)
endif()

# droplet_platform_sources(<target> <service>...): adds <service>_<platform>.cpp to the target.
function(droplet_platform_sources target)
  foreach(service IN LISTS ARGN)
    target_sources(${target} PRIVATE ${service}_${DROPLET_PLATFORM}.cpp)
  endforeach()
endfunction()

# Common warnings and the code-page rule: on Windows the program's own texts are compiled into GBK,
# the ANSI code page of the systems Droplet is made for. GB18030 gives the same bytes for every GBK
# character and also encodes the few characters GBK lacks that the standard headers use (<chrono>'s
# "\u00b5s"), which -fexec-charset=GBK refuses.
add_library(droplet_options INTERFACE)
target_include_directories(droplet_options INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_options(droplet_options INTERFACE -Wall -Wextra -Wno-missing-field-initializers)
if(WIN32)
  target_compile_options(droplet_options INTERFACE -fexec-charset=GB18030)
  target_compile_definitions(droplet_options INTERFACE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
  target_link_options(droplet_options INTERFACE -static -static-libgcc -static-libstdc++)
endif()

# The release build (MinSizeRel): every function and datum in a section of its own, so that the
# linker drops what nothing uses, optimised across files at the link (the same inline functions of
# many files become one), no run-time type information (nothing asks for it: exceptions keep theirs),
# and no symbols in the program. MinGW's GCC 12 fails inside the link-time optimiser on the
# constructors that -Os folds into one ("binds_to_current_def_p"), hence -fno-declone-ctor-dtor.
# The link optimises the whole program as one unit (-flto-partition=one), not in parallel parts:
# identical functions and texts of different parts become one, which parts cannot see of each other.
# bench/binary-size tells what takes the bytes.
if(CMAKE_BUILD_TYPE STREQUAL "MinSizeRel")
  target_compile_options(droplet_options INTERFACE -ffunction-sections -fdata-sections -fno-rtti -fno-declone-ctor-dtor)
  target_link_options(droplet_options INTERFACE -Wl,--gc-sections -s -flto-partition=one)
  if(NOT DEFINED CMAKE_INTERPROCEDURAL_OPTIMIZATION)  # bench/binary-size turns it off to tell objects apart
    set(CMAKE_INTERPROCEDURAL_OPTIMIZATION ON)
  endif()
endif()

# The fuzz build: every library with the fuzzer's coverage and the address and undefined-behaviour
# checks; only the fuzz targets link libFuzzer itself.
if(DROPLET_FUZZ)
  target_compile_options(droplet_options INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(droplet_options INTERFACE -fsanitize=address,undefined)
endif()

# Line tables (-g1) are what the sanitizers' reports need to name files and lines.
if(DROPLET_SANITIZE)
  target_compile_options(droplet_options INTERFACE -fsanitize=${DROPLET_SANITIZE} -fno-omit-frame-pointer -g1)
  target_link_options(droplet_options INTERFACE -fsanitize=${DROPLET_SANITIZE})
  if(DROPLET_SANITIZE STREQUAL "address")
    target_compile_options(droplet_options INTERFACE -fsanitize=undefined)
    target_link_options(droplet_options INTERFACE -fsanitize=undefined)
  endif()
endif()

# droplet_library(<name> SOURCES ... PLATFORM ... DEPS ...): a static library of one layer.
function(droplet_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PLATFORM;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  droplet_platform_sources(${name} ${ARG_PLATFORM})
  target_link_libraries(${name} PUBLIC droplet_options ${ARG_DEPS})
endfunction()
