# VELQOR_SANITIZE applies one sanitizer set to every target of the build. The sanitizer runtime
# is linked statically into executables; shared libraries resolve its symbols from there.
if(VELQOR_SANITIZE)
  string(REPLACE ";" "," _san "${VELQOR_SANITIZE}")
  add_compile_options(-fsanitize=${_san} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${_san})
endif()
