# The Debian packages CPack's DEB generator makes from the install (scripts/package.sh), one
# per install component:
#   libvelqor2                the shared libraries
#   libvelqor2-dev            headers, link names, CMake package and pkg-config files
#   libostrix2-java           the Java bridge (jar and JNI library)
#   libvelqor2-simserver-dev  the embedded simulated server
set(VELQOR_PACKAGE_MAINTAINER "velqor maintainers <maintainers@velqor.invalid>" CACHE STRING
    "Maintainer named in the Debian packages")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velqor2)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${VELQOR_PACKAGE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime development)
if(TARGET ostrix2)
  list(APPEND CPACK_COMPONENTS_ALL java)
endif()
if(TARGET velqor_simserver)
  list(APPEND CPACK_COMPONENTS_ALL simserver)
endif()

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VELQOR_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(_velqor_deb_version "${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}")

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libvelqor2)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "Client API of a broker's trading platform: shared libraries
libvelqor2 (sessions, requests, readers and live trading tables), libvexo2 (OLE dates,
time-zone rules, base objects) and the messaging, XML and signal/slot libraries they use.")
# Debian's own libraries (libc, libstdc++, zlib, expat) as dpkg-shlibdeps finds them; the
# package's shlibs file lets packages built against it depend on it.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY "=")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libvelqor2-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "Client API of a broker's trading platform: development files
Headers, link names, the CMake package (find_package(velqor2)) and pkg-config files of
libvelqor2, libvexo2 and the libraries they use.")
# The messaging library's link interface carries zlib; the XML wrapper's pkg-config file names
# expat.
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS
    "libvelqor2 (= ${_velqor_deb_version}), zlib1g-dev, libexpat1-dev")

set(CPACK_DEBIAN_JAVA_PACKAGE_NAME libostrix2-java)
set(CPACK_DEBIAN_JAVA_PACKAGE_SECTION java)
set(CPACK_DEBIAN_JAVA_DESCRIPTION "Client API of a broker's trading platform: Java bridge
The classes of package com.ostrix2 (/usr/share/java/ostrix2.jar) and their JNI library
libostrix2.")
# dpkg-shlibdeps finds libvelqor2 in the build tree; the package it comes from is named here.
set(CPACK_DEBIAN_JAVA_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_LIBRARY_OUTPUT_DIRECTORY})
set(CPACK_DEBIAN_JAVA_PACKAGE_DEPENDS
    "libvelqor2 (= ${_velqor_deb_version}), default-jre-headless (>= 2:1.17) | java17-runtime-headless")

set(CPACK_DEBIAN_SIMSERVER_PACKAGE_NAME libvelqor2-simserver-dev)
set(CPACK_DEBIAN_SIMSERVER_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_SIMSERVER_DESCRIPTION "Client API of a broker's trading platform: simulated server
A small in-process broker with generated prices, for applications whose own tests log in
offline (find_package(velqor2 COMPONENTS simserver), pkg-config velqor2-simserver).")
set(CPACK_DEBIAN_SIMSERVER_PACKAGE_DEPENDS "libvelqor2-dev (= ${_velqor_deb_version})")

include(CPack)
