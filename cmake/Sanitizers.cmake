# VELQOR_SANITIZE applies one sanitizer set to every target of the build.
if(VELQOR_SANITIZE)
  string(REPLACE ";" "," _san "${VELQOR_SANITIZE}")
  add_compile_options(-fsanitize=${_san} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${_san})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND "${VELQOR_SANITIZE}" MATCHES "address|undefined")
    # Shared libraries are linked with undefined sanitizer symbols resolved by the executable.
    add_link_options(-shared-libsan)
  endif()
endif()
