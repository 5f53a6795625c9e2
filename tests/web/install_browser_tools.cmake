# Installs what the page's tests need from npm, exactly the versions locked
# in package-lock.json, into TOOLS; again only when the lock has changed.
#   cmake -DSOURCE=<tests/web> -DTOOLS=<dir> -P install_browser_tools.cmake
set(lock ${SOURCE}/package-lock.json)
if(EXISTS ${TOOLS}/node_modules/.package-lock.json AND EXISTS ${TOOLS}/package-lock.json)
  file(SHA256 ${lock} wanted)
  file(SHA256 ${TOOLS}/package-lock.json installed)
  if(wanted STREQUAL installed)
    message(STATUS "browser tools already installed in ${TOOLS}")
    return()
  endif()
endif()
file(REMOVE_RECURSE ${TOOLS})
file(MAKE_DIRECTORY ${TOOLS})
file(COPY ${SOURCE}/package.json ${lock} DESTINATION ${TOOLS})
find_program(NPM npm REQUIRED)
# No install scripts, and should anything ask for a browser download, none.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env PUPPETEER_SKIP_DOWNLOAD=1
    ${NPM} ci --ignore-scripts --no-audit --no-fund --prefer-offline
  WORKING_DIRECTORY ${TOOLS}
  RESULT_VARIABLE failed)
if(failed)
  file(REMOVE ${TOOLS}/package-lock.json)
  message(FATAL_ERROR "npm ci failed in ${TOOLS}: the page's tests need puppeteer-core from npm")
endif()
