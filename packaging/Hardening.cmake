# Debian's hardening flags, from dpkg-buildflags with every hardening feature: fortified functions,
# the stack protector, full RELRO and immediate binding, as Debian builds its own packages. The
# optimisation and debug flags stay the build type's; sanitizer builds take none.
find_program(YOL_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT YOL_DPKG_BUILDFLAGS OR YOL_SANITIZE)
  return()
endif()

function(yol_debian_flags kind out)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            "${YOL_DPKG_BUILDFLAGS}" --get ${kind}
    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  list(REMOVE_ITEM flags -g -O2)
  set(${out} "${flags}" PARENT_SCOPE)
endfunction()

yol_debian_flags(CPPFLAGS yol_cppflags)
yol_debian_flags(CXXFLAGS yol_cxxflags)
yol_debian_flags(LDFLAGS yol_ldflags)
# Fortified functions need an optimising build; a debug build would only warn about them.
foreach(flag IN LISTS yol_cppflags)
  add_compile_options("$<$<NOT:$<CONFIG:Debug>>:${flag}>")
endforeach()
add_compile_options(${yol_cxxflags})
add_link_options(${yol_ldflags})
