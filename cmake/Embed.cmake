# embed_files(<target> NAMESPACE <ns> HEADER <name.h> FILES <symbol>=<path> ...)
# Makes a static library whose header declares `std::string_view <ns>::<symbol>()` for each file,
# holding the file's bytes (plus a trailing NUL outside the view, so .data() is a C string).
set(_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/embed_run.cmake)

function(embed_files target)
  cmake_parse_arguments(E "" "NAMESPACE;HEADER" "FILES" ${ARGN})
  set(out_dir ${KELVO_GENERATED_DIR}/embed/${target})
  set(header ${out_dir}/${E_HEADER})
  set(source ${out_dir}/${target}.cpp)
  set(deps)
  set(pairs)
  foreach(entry IN LISTS E_FILES)
    string(REPLACE "=" ";" kv "${entry}")
    list(GET kv 1 path)
    list(APPEND deps ${path})
    list(APPEND pairs "${entry}")
  endforeach()
  string(REPLACE ";" "|" pairs_arg "${pairs}")
  add_custom_command(
    OUTPUT ${header} ${source}
    COMMAND ${CMAKE_COMMAND} -DNAMESPACE=${E_NAMESPACE} -DHEADER=${header} -DSOURCE=${source}
            "-DPAIRS=${pairs_arg}" -P ${_EMBED_SCRIPT}
    DEPENDS ${deps} ${_EMBED_SCRIPT}
    COMMENT "Embedding ${target}"
    VERBATIM)
  add_library(${target} STATIC ${source} ${header})
  target_include_directories(${target} PUBLIC ${out_dir})
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()
