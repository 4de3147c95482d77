# Debian's default hardening (what dpkg-buildflags gives a package, with bindnow): the programs
# parse book files that come from anywhere, so a stack overrun or an overwritten GOT entry must
# end the program rather than run code.
option(PARLAVOZ_HARDEN "Build with the stack protector, fortified libc calls, full RELRO and PIE" ON)
if(NOT PARLAVOZ_HARDEN)
  return()
endif()

include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
add_link_options(-Wl,-z,relro -Wl,-z,now)

# Fortified calls need the optimiser and trip AddressSanitizer's own interceptors, so they stay
# out of -O0 builds and sanitizer builds; a level the packager already chose is kept.
string(FIND "${CMAKE_CXX_FLAGS} ${CMAKE_C_FLAGS}" "_FORTIFY_SOURCE" parlavoz_fortify_given)
if(NOT PARLAVOZ_SANITIZE AND NOT PARLAVOZ_FUZZ AND parlavoz_fortify_given EQUAL -1)
  add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
endif()
