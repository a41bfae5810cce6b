# The CMake package of the installed libraries (find_package(velqor2)) and the Debian packages
# CPack makes from the install (cmake/DebianPackages.cmake).
include(CMakePackageConfigHelpers)

# Imported targets velqor2::velqor2, velqor2::vexo2 and the stand-ins velqor2::kwire,
# velqor2::vexoxml and velqor2::cppevents, with their include folders and link interfaces; the
# simulated server velqor2::simserver is in a file of its own, installed with its component. The
# files find the install from where they are, so an installed tree may be moved.
install(EXPORT velqor2Targets NAMESPACE velqor2:: DESTINATION ${VELQOR_INSTALL_CMAKEDIR}
  COMPONENT development)
if(TARGET velqor_simserver)
  install(EXPORT velqor2SimserverTargets NAMESPACE velqor2:: DESTINATION ${VELQOR_INSTALL_CMAKEDIR}
    COMPONENT simserver)
endif()

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/velqor2Config.cmake.in
  ${CMAKE_BINARY_DIR}/cmake/velqor2Config.cmake
  INSTALL_DESTINATION ${VELQOR_INSTALL_CMAKEDIR}
  PATH_VARS CMAKE_INSTALL_LIBDIR VELQOR_INSTALL_JAVADIR)
# Releases of one major version keep the API: an application asking for 1.0 takes 1.x.
write_basic_package_version_file(${CMAKE_BINARY_DIR}/cmake/velqor2ConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/cmake/velqor2Config.cmake
              ${CMAKE_BINARY_DIR}/cmake/velqor2ConfigVersion.cmake
  DESTINATION ${VELQOR_INSTALL_CMAKEDIR} COMPONENT development)

include(${CMAKE_CURRENT_LIST_DIR}/DebianPackages.cmake)
