# The system's own code: one library for everything the programs share, and
# the helper executable placed inside its bundle.
file(GLOB_RECURSE ORV_SYSTEM_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/shared/*.cc
  ${CMAKE_SOURCE_DIR}/compat/*.cc
  ${CMAKE_SOURCE_DIR}/cefclient/*.cc
  ${CMAKE_SOURCE_DIR}/Source/*.cc)
list(FILTER ORV_SYSTEM_SOURCES EXCLUDE REGEX "/Source/process_helper_mac\\.cc$")
# The update check and signing: a library of its own, so that the signing
# tool (which the build runs to make its development key) needs nothing else.
file(GLOB ORV_UPDATE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/shared/update_*.cc)
list(FILTER ORV_SYSTEM_SOURCES EXCLUDE REGEX "/shared/update_[^/]*\\.cc$")
add_library(orv_update STATIC ${ORV_UPDATE_SOURCES})
target_include_directories(orv_update PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(orv_update PUBLIC PkgConfig::sodium PkgConfig::libzip)

# The CEF layer parses URLs with libcurl's URL API.
target_link_libraries(cef_layer PUBLIC CURL::libcurl)

if(ORV_SYSTEM_SOURCES)
  add_library(orv_system STATIC ${ORV_SYSTEM_SOURCES})
  target_include_directories(orv_system PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(orv_system PUBLIC orv_update cef_layer ${ORV_JSONCPP} log4cxx
    Boost::filesystem Boost::system CURL::libcurl Threads::Threads)
  if(TARGET macos_layer)
    target_link_libraries(orv_system PUBLIC macos_layer)
  endif()
endif()

if(EXISTS ${CMAKE_SOURCE_DIR}/Source/process_helper_mac.cc)
  add_executable(orv_helper ${CMAKE_SOURCE_DIR}/Source/process_helper_mac.cc)
  # The whole library goes into the program: parts that nothing in the helper
  # calls (the V8 performance table, the class registrations and loggers made
  # during static initialisation) must still be in every helper process.
  target_link_libraries(orv_helper PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,orv_system>")
  orv_helper_bundle(orv_helper "ORVTessary Helper" "com.orv.tessary.helper")
endif()

# Commit identifiers that the platform-info object reports: the last commit
# of the whole tree (client) and of the shared sources (common), taken when
# the build is configured; forty zeros where git cannot tell.
find_package(Git QUIET)
function(orv_commit_of out)
  set(hash "0000000000000000000000000000000000000000")
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%H -- ${ARGN}
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
      OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE result ERROR_QUIET)
    if(result EQUAL 0 AND found MATCHES "^[0-9a-f]+$")
      string(LENGTH "${found}" length)
      if(length EQUAL 40)
        set(hash ${found})
      endif()
    endif()
  endif()
  set(${out} ${hash} PARENT_SCOPE)
endfunction()
orv_commit_of(ORV_CLIENT_COMMIT .)
orv_commit_of(ORV_COMMON_COMMIT shared compat)
set_property(SOURCE ${CMAKE_SOURCE_DIR}/shared/platform_info.cc
  TARGET_DIRECTORY orv_system APPEND PROPERTY COMPILE_DEFINITIONS
  ORV_CLIENT_COMMIT_HASH="${ORV_CLIENT_COMMIT}"
  ORV_COMMON_COMMIT_HASH="${ORV_COMMON_COMMIT}")

# The page bridge's script, kept as readable JavaScript and built in as data.
set(ORV_APP_CODE_JS ${CMAKE_SOURCE_DIR}/shared/app_code.js)
set(ORV_APP_CODE_CC ${CMAKE_BINARY_DIR}/generated/shared/app_code_js.cc)
add_custom_command(OUTPUT ${ORV_APP_CODE_CC}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${ORV_APP_CODE_JS} -DOUTPUT=${ORV_APP_CODE_CC}
    -DSYMBOL=shared_app_code_js -P ${CMAKE_SOURCE_DIR}/cmake/EmbedText.cmake
  DEPENDS ${ORV_APP_CODE_JS} ${CMAKE_SOURCE_DIR}/cmake/EmbedText.cmake
  COMMENT "Embedding the page script")
if(TARGET orv_system)
  target_sources(orv_system PRIVATE ${ORV_APP_CODE_CC})
endif()

# The publisher's public key, built into the program for the update check.
# Without a key file the build makes a development key pair of its own in
# the build folder (never in the source tree); sign test updates with its
# private half, ${ORV_DEV_PUBLISHER_SECRET_KEY}.
set(ORV_PUBLISHER_PUBLIC_KEY_FILE "" CACHE FILEPATH
  "Publisher's public key file (as orv-sign keygen writes it); empty: a development key made in the build folder")
set(ORV_DEV_PUBLISHER_SECRET_KEY ${CMAKE_BINARY_DIR}/publisher/dev-publisher.key)
set(ORV_DEV_PUBLISHER_PUBLIC_KEY ${CMAKE_BINARY_DIR}/publisher/dev-publisher.pub)
set(ORV_PUBLISHER_KEY_CC ${CMAKE_BINARY_DIR}/generated/shared/publisher_key.cc)
if(ORV_PUBLISHER_PUBLIC_KEY_FILE)
  if(NOT EXISTS ${ORV_PUBLISHER_PUBLIC_KEY_FILE})
    message(FATAL_ERROR "ORV_PUBLISHER_PUBLIC_KEY_FILE: ${ORV_PUBLISHER_PUBLIC_KEY_FILE} does not exist")
  endif()
  set(ORV_BUILT_IN_KEY_FILE ${ORV_PUBLISHER_PUBLIC_KEY_FILE})
  add_custom_command(OUTPUT ${ORV_PUBLISHER_KEY_CC}
    COMMAND ${CMAKE_COMMAND} -DKEY_FILE=${ORV_PUBLISHER_PUBLIC_KEY_FILE}
      -DOUTPUT=${ORV_PUBLISHER_KEY_CC} -P ${CMAKE_SOURCE_DIR}/cmake/PublisherKey.cmake
    DEPENDS ${ORV_PUBLISHER_PUBLIC_KEY_FILE} ${CMAKE_SOURCE_DIR}/cmake/PublisherKey.cmake
    COMMENT "Building in the publisher key")
else()
  set(ORV_BUILT_IN_KEY_FILE ${ORV_DEV_PUBLISHER_PUBLIC_KEY})
  # The tool is named through a generator expression: it must be built
  # first, but a rebuilt tool must not make a new key.
  add_custom_command(OUTPUT ${ORV_PUBLISHER_KEY_CC}
    BYPRODUCTS ${ORV_DEV_PUBLISHER_SECRET_KEY} ${ORV_DEV_PUBLISHER_PUBLIC_KEY}
    COMMAND ${CMAKE_COMMAND} -DKEY_FILE= -DSIGN_TOOL=$<TARGET_FILE:orv-sign>
      -DDEV_SECRET=${ORV_DEV_PUBLISHER_SECRET_KEY} -DDEV_PUBLIC=${ORV_DEV_PUBLISHER_PUBLIC_KEY}
      -DOUTPUT=${ORV_PUBLISHER_KEY_CC} -P ${CMAKE_SOURCE_DIR}/cmake/PublisherKey.cmake
    DEPENDS ${CMAKE_SOURCE_DIR}/cmake/PublisherKey.cmake
    COMMENT "Building in the development publisher key")
endif()
if(TARGET orv_system)
  target_sources(orv_system PRIVATE ${ORV_PUBLISHER_KEY_CC})
endif()
