# libvelqor2: the main library (session and API core, server protocols, trading tables, column
# schema). Its sources are every .cpp under the four subsystem folders, gathered at configure
# time; a new file is picked up without editing this file.
file(GLOB_RECURSE VELQOR2_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/session/*.cpp
  ${CMAKE_SOURCE_DIR}/protocol/*.cpp
  ${CMAKE_SOURCE_DIR}/tables/*.cpp
  ${CMAKE_SOURCE_DIR}/schema/*.cpp
)
add_library(velqor2 SHARED ${VELQOR2_SOURCES})
set_target_properties(velqor2 PROPERTIES VERSION 2.0.0 SOVERSION 2)
velqor_warnings(velqor2)

# Applications see include/ only; the library's own code includes its internal headers by path
# from the repository root ("session/Foo.h").
target_include_directories(velqor2
  PUBLIC $<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}/include> $<INSTALL_INTERFACE:include>
  PRIVATE ${CMAKE_SOURCE_DIR})

# The public headers include no header of the utility library, so it stays a private dependency.
target_link_libraries(velqor2 PRIVATE vexo2 Threads::Threads)

# Outside libraries, stood in for under platform/: the messaging and transport library (kwire),
# the SAX-style XML wrapper (vexoxml) and the signal/slot kit (cppevents). Each is linked as soon
# as its target exists; the public headers include none of them.
foreach(_velqor2_dep kwire vexoxml cppevents)
  if(TARGET ${_velqor2_dep})
    target_link_libraries(velqor2 PRIVATE ${_velqor2_dep})
  endif()
endforeach()

install(TARGETS velqor2 LIBRARY DESTINATION lib)
install(DIRECTORY include/ DESTINATION include)
