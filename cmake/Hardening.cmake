# Debian's hardening flags (dpkg-buildflags with hardening=+all: fortified functions, the stack
# protector, relocations read-only and bound at start; PIE is the compiler's own default and
# CMake's below), and two more, for every build that may be packaged. Not for the sanitizer and
# fuzz builds, whose checks these would only get in the way of, nor for the Windows cross build,
# which Debian's flags are not for.
option(HARDENING "Build with Debian's hardening flags" ON)
if(NOT HARDENING OR SANITIZERS OR BUILD_FUZZERS OR CROSS_WINDOWS)
  return()
endif()
find_program(DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
function(hardening_flags kind out)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            ${DPKG_BUILDFLAGS} --get ${kind}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  # The optimisation, debug information and source paths stay the build type's and the tree's;
  # -Wformat would lower our -Wformat=2.
  list(FILTER flags EXCLUDE REGEX "^-O|^-g|^-ffile-prefix-map|^-Wformat$")
  set(${out} ${flags} PARENT_SCOPE)
endfunction()
hardening_flags(CPPFLAGS cppflags)
hardening_flags(CXXFLAGS cxxflags)
hardening_flags(LDFLAGS ldflags)
add_compile_options(${cppflags} ${cxxflags})
add_link_options(${ldflags})
# What Debian 12's dpkg-buildflags leaves to later releases and hardening-check looks for: stack
# clash protection, and control-flow protection where the processor has it.
add_compile_options(-fstack-clash-protection)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|amd64|i.86")
  add_compile_options(-fcf-protection)
endif()
# Programs as position-independent executables, as the libraries already are.
include(CheckPIESupported)
check_pie_supported()
