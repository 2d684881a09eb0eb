# The arrows between the parts hold because the build enforces them. Each library
# exports only its own public include folder (platform/include, src/host/include,
# engine/dxf/include, engine/include, render/include). Its own sources include each
# other by their path from the repository root ("engine/model/Objects.h"); giving a
# target the root itself would let it include anything, so it gets a folder of its own
# in the build tree that links to its own source folders only. A path into another
# part's insides then does not compile.
# FROM names the folder the paths start at, for a part whose sources include each other
# from below the root (src/: "analysis/...").
function(limner_private_sources target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "FROM" "")
  set(from ${LIMNER_ROOT})
  if(arg_FROM)
    set(from ${LIMNER_ROOT}/${arg_FROM})
  endif()
  set(root ${CMAKE_BINARY_DIR}/private/${target})
  foreach(folder ${arg_UNPARSED_ARGUMENTS})
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT IS_SYMLINK ${root}/${folder})
      file(CREATE_LINK ${from}/${folder} ${root}/${folder} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} PRIVATE ${root})
endfunction()

# Tests and benchmarks may reach anything; only they see the whole tree.
function(limner_sees_everything target)
  target_include_directories(${target} PRIVATE ${LIMNER_ROOT} ${LIMNER_ROOT}/src
                                               ${LIMNER_ROOT}/tests)
endfunction()
