# libvelqor2: the main library (session and API core, server protocols, trading tables, column
# schema). Its sources are every .cpp under the four subsystem folders, gathered at configure
# time; a new file is picked up without editing this file.
#
# The sources compile once, into an object library. Two libraries are made of those objects:
# - velqor2, the shared library applications link (only the public API is exported);
# - velqor2_archive, a static archive of the same objects for the library's own tests and
#   benchmarks, which need the internal classes the shared library hides. Tests link it through
#   velqor2_internal, which takes the whole archive (so self-registering classes and the load
#   and unload hooks are kept). A test links velqor2 or velqor2_internal, never both.
# The runtime of the utility library's map templates (utility/map/, the reclamation domain of the
# concurrent hash map) is compiled in here too, as the templates are.
file(GLOB_RECURSE VELQOR2_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/utility/map/*.cpp
  ${CMAKE_SOURCE_DIR}/session/*.cpp
  ${CMAKE_SOURCE_DIR}/protocol/*.cpp
  ${CMAKE_SOURCE_DIR}/tables/*.cpp
  ${CMAKE_SOURCE_DIR}/schema/*.cpp
)

# Outside libraries, stood in for under platform/: the messaging and transport library (kwire),
# the SAX-style XML wrapper (vexoxml) and the signal/slot kit (cppevents). The public headers
# include none of them, nor any header of the utility library.
set(VELQOR2_DEPENDENCIES vexo2 Threads::Threads)
foreach(_velqor2_dep kwire vexoxml cppevents)
  if(TARGET ${_velqor2_dep})
    list(APPEND VELQOR2_DEPENDENCIES ${_velqor2_dep})
  endif()
endforeach()

add_library(velqor2_objects OBJECT ${VELQOR2_SOURCES})
velqor_warnings(velqor2_objects)
# g++ binds some template statics of the standard library as unique symbols, and the dynamic
# loader never unloads a library whose unique symbols were bound: a host could not unload it.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(velqor2_objects PRIVATE -fno-gnu-unique)
endif()
# Applications see include/ only; the library's own code includes its internal headers by path
# from the repository root ("session/Foo.h").
target_include_directories(velqor2_objects
  PUBLIC $<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}/include>
  PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(velqor2_objects PUBLIC ${VELQOR2_DEPENDENCIES})

add_library(velqor2 SHARED $<TARGET_OBJECTS:velqor2_objects>)
set_target_properties(velqor2 PROPERTIES VERSION 2.0.0 SOVERSION 2)
target_include_directories(velqor2
  PUBLIC $<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}/include> $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
target_link_libraries(velqor2 PRIVATE ${VELQOR2_DEPENDENCIES})

add_library(velqor2_archive STATIC EXCLUDE_FROM_ALL $<TARGET_OBJECTS:velqor2_objects>)
target_include_directories(velqor2_archive PUBLIC ${CMAKE_SOURCE_DIR}/include ${CMAKE_SOURCE_DIR})
target_link_libraries(velqor2_archive PUBLIC ${VELQOR2_DEPENDENCIES})

add_library(velqor2_internal INTERFACE)
target_link_libraries(velqor2_internal INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,velqor2_archive>")

# The public headers include none of the other libraries' headers: they are private
# requirements, needed only to link statically.
set(_velqor2_pc_private ${VELQOR2_DEPENDENCIES})
list(REMOVE_ITEM _velqor2_pc_private Threads::Threads)
velqor_install_library(velqor2 HEADERS include/
  PKGCONFIG DESCRIPTION "Client API of a broker's trading platform"
            REQUIRES_PRIVATE ${_velqor2_pc_private})
