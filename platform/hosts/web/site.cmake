# The static site: an index, one page per program, the shell and the programs.
set(SITE_DIR ${CMAKE_BINARY_DIR}/site CACHE PATH "where the web build puts its site")
set(shell ${CMAKE_CURRENT_LIST_DIR}/shell)
set(site_files)
foreach(program veko bexta pixen)
  set(PROGRAM ${program})
  set(ARGUMENTS "")
  configure_file(${shell}/program.html.in ${SITE_DIR}/${program}.html @ONLY)
  set_target_properties(${program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SITE_DIR})
  target_link_options(${program} PRIVATE -sEXPORT_NAME=createProgram)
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
add_custom_target(site ALL DEPENDS ${SITE_DIR}/veko-splash.img ${SITE_DIR}/ical.js veko bexta
  pixen)
