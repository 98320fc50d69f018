# The static site: an index, one page per program, the shell and the programs.
set(SITE_DIR ${CMAKE_BINARY_DIR}/site CACHE PATH "where the web build puts its site")
set(shell ${CMAKE_CURRENT_LIST_DIR}/shell)
set(site_files)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(never_waits_tool ${CMAKE_SOURCE_DIR}/tools/never_waits.py)
foreach(program veko bexta pixen)
  set(PROGRAM ${program})
  set(ARGUMENTS "")
  configure_file(${shell}/program.html.in ${SITE_DIR}/${program}.html @ONLY)
  set_target_properties(${program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SITE_DIR})
  target_link_options(${program} PRIVATE -sEXPORT_NAME=createProgram)
  # The functions that never wait, as Asyncify's remove list reads them; the program is
  # checked against the list after its link, through the names its symbol map gives.
  get_target_property(never_waits ${program} NEVER_WAITS)
  if(never_waits)
    set(asyncify_remove ${CMAKE_BINARY_DIR}/${program}.asyncify_remove)
    execute_process(COMMAND ${Python3_EXECUTABLE} ${never_waits_tool} escape ${never_waits}
      OUTPUT_FILE ${asyncify_remove} COMMAND_ERROR_IS_FATAL ANY)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${never_waits_tool}
      ${never_waits})
    target_link_options(${program} PRIVATE -sASYNCIFY_REMOVE=@${asyncify_remove}
      --emit-symbol-map)
    set_property(TARGET ${program} APPEND PROPERTY LINK_DEPENDS ${asyncify_remove})
    set(symbols ${CMAKE_BINARY_DIR}/${program}.symbols)
    add_custom_command(OUTPUT ${symbols}
      COMMAND ${Python3_EXECUTABLE} ${never_waits_tool} check ${SITE_DIR}/${program}.wasm
              ${SITE_DIR}/${program}.js.symbols ${never_waits}
      COMMAND ${CMAKE_COMMAND} -E rename ${SITE_DIR}/${program}.js.symbols ${symbols}
      DEPENDS ${program} ${never_waits_tool} ${never_waits})
    list(APPEND site_files ${symbols})
  endif()
endforeach()
foreach(f index.html pc.js pc.css)
  configure_file(${shell}/${f} ${SITE_DIR}/${f} COPYONLY)
endforeach()
# veko's splash picture, from the same generator, served beside the page.
add_custom_command(OUTPUT ${SITE_DIR}/veko-splash.img
  COMMAND ${HOST_TOOLS}/splashgen ${SITE_DIR}/veko-splash.img
  DEPENDS ${HOST_TOOLS}/splashgen)
# ical.js, which writes the page's iCalendar download, from the npm registry at the
# versions of the lock file; served as it comes, beside its licence.
find_program(NPM npm REQUIRED)
set(npm_dir ${CMAKE_BINARY_DIR}/npm)
set(npm_files ${CMAKE_CURRENT_LIST_DIR}/package.json ${CMAKE_CURRENT_LIST_DIR}/package-lock.json)
set(ical ${npm_dir}/node_modules/ical.js)
add_custom_command(OUTPUT ${SITE_DIR}/ical.js ${SITE_DIR}/ical.js.LICENSE
  COMMAND ${CMAKE_COMMAND} -E make_directory ${npm_dir}
  COMMAND ${CMAKE_COMMAND} -E copy ${npm_files} ${npm_dir}
  COMMAND ${NPM} ci --prefix ${npm_dir} --ignore-scripts --no-audit --no-fund --loglevel=error
  COMMAND ${CMAKE_COMMAND} -E copy ${ical}/dist/ical.js ${SITE_DIR}/ical.js
  COMMAND ${CMAKE_COMMAND} -E copy ${ical}/LICENSE ${SITE_DIR}/ical.js.LICENSE
  DEPENDS ${npm_files})
add_custom_target(site ALL DEPENDS ${SITE_DIR}/veko-splash.img ${SITE_DIR}/ical.js ${site_files}
  veko bexta pixen)
