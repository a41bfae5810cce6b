# Warning flags for the project's own targets (not for third-party code).
set(VELQOR_WARNINGS -Wall -Wextra)
if(VELQOR_WERROR)
  list(APPEND VELQOR_WARNINGS -Werror)
endif()

# velqor_warnings(<target>): apply the project's warning flags to a target.
function(velqor_warnings target)
  target_compile_options(${target} PRIVATE ${VELQOR_WARNINGS})
endfunction()
