# Where an install puts things, and the install rules every library of the tree shares.
#
# The layout is GNU's. On Debian and its derivatives the libraries go to the multiarch folder
# (lib/x86_64-linux-gnu), where the linker, the dynamic loader, pkg-config and find_package look
# by default, and where Debian's JVM looks for JNI libraries; -DCMAKE_INSTALL_LIBDIR=lib chooses
# a plain lib/ instead.
#
# Install components, one Debian package each (cmake/Packaging.cmake):
#   runtime      the shared libraries (libvexo2, libvelqor2 and the stand-ins)
#   development  their headers, link names, CMake package and pkg-config files
#   java         the bridge: its jar under share/java and libostrix2
#   simserver    the embedded simulated server, for applications that log in offline
if(NOT DEFINED CMAKE_INSTALL_LIBDIR AND CMAKE_LIBRARY_ARCHITECTURE AND EXISTS /etc/debian_version)
  set(CMAKE_INSTALL_LIBDIR "lib/${CMAKE_LIBRARY_ARCHITECTURE}" CACHE PATH
      "Object code libraries (LIBDIR)")
endif()
include(GNUInstallDirs)

set(VELQOR_INSTALL_CMAKEDIR "${CMAKE_INSTALL_LIBDIR}/cmake/velqor2")
set(VELQOR_INSTALL_PKGCONFIGDIR "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
set(VELQOR_INSTALL_JAVADIR "${CMAKE_INSTALL_DATADIR}/java")

# velqor_pkgconfig(<name> DESCRIPTION <text> LIBS <flags...> [REQUIRES <pkg...>]
#                  [REQUIRES_PRIVATE <pkg...>] [LIBS_PRIVATE <flags...>] [COMPONENT <component>])
# Installs <name>.pc into the pkg-config folder of the install. Its prefix is the one the install
# runs with (cmake --install --prefix, CPack's /usr), so the file is right wherever the tree is
# installed; a copy unpacked elsewhere is read with PKG_CONFIG_SYSROOT_DIR.
function(velqor_pkgconfig name)
  cmake_parse_arguments(PC "" "DESCRIPTION;COMPONENT"
                        "LIBS;REQUIRES;REQUIRES_PRIVATE;LIBS_PRIVATE" ${ARGN})
  if(NOT PC_COMPONENT)
    set(PC_COMPONENT development)
  endif()
  foreach(_field LIBS REQUIRES REQUIRES_PRIVATE LIBS_PRIVATE)
    list(JOIN PC_${_field} " " PC_${_field})
  endforeach()
  set(PC_NAME ${name})
  # The prefix stays a placeholder until install time.
  set(PC_PREFIX "@PC_PREFIX@")
  set(_template ${CMAKE_BINARY_DIR}/pkgconfig/${name}.pc.in)
  set(_installed ${CMAKE_BINARY_DIR}/pkgconfig/install/${name}.pc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/pkgconfig.pc.in ${_template} @ONLY)
  install(CODE "get_filename_component(PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\" ABSOLUTE)
configure_file(\"${_template}\" \"${_installed}\" @ONLY)"
          COMPONENT ${PC_COMPONENT})
  install(FILES ${_installed} DESTINATION ${VELQOR_INSTALL_PKGCONFIGDIR} COMPONENT ${PC_COMPONENT})
endfunction()

# velqor_install_library(<target> [HEADERS <dir>...] [PKGCONFIG <pkgconfig arguments...>])
# Installs one shared library of the tree: the library in the runtime component; its link name
# and header folders in the development component (under include/ as install(DIRECTORY) puts
# them: a folder by its own name, a folder ending in a slash by its contents); its imported
# target in the package's export set (velqor2::<target>); and, with PKGCONFIG, its pkg-config
# file (arguments as for velqor_pkgconfig; LIBS defaults to -l<target>).
function(velqor_install_library target)
  cmake_parse_arguments(IL "" "" "HEADERS;PKGCONFIG" ${ARGN})
  install(TARGETS ${target} EXPORT velqor2Targets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
      COMPONENT runtime NAMELINK_COMPONENT development)
  foreach(_dir IN LISTS IL_HEADERS)
    install(DIRECTORY ${_dir} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)
  endforeach()
  if(IL_PKGCONFIG)
    if(NOT "LIBS" IN_LIST IL_PKGCONFIG)
      list(APPEND IL_PKGCONFIG LIBS -l${target})
    endif()
    velqor_pkgconfig(${target} ${IL_PKGCONFIG})
  endif()
endfunction()
