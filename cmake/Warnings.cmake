# Warnings on every target; errors only where someone asked for them (CI and the
# dev preset). A user's or packager's compiler may know warnings ours does not,
# and a false one (GCC's -Wrestrict at -O3, say) must not break their build.
option(LIMNER_WERROR "Treat compiler warnings as errors" OFF)
if(LIMNER_WERROR)
  set(CMAKE_COMPILE_WARNING_AS_ERROR ON)
endif()

function(limner_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
endfunction()
