# The system's own code, one library for each layer, with its sources
# listed. They see the system's folders, the public headers of the CEF
# layer and the macOS layer, and nothing else of the tree.
orv_include_root(system shared compat cefclient Source)

# jsoncpp 0.5's number reading and writing on the installed jsoncpp.
add_library(compat_json STATIC
  compat/json/json_reader.cc
  compat/json/json_writer.cc)
target_include_directories(compat_json PUBLIC ${ORV_INCLUDE_ROOT_system})
target_link_libraries(compat_json PUBLIC ${ORV_JSONCPP})

# The update check and signing, apart, so that the signing tool (which the
# build runs to make its development key) needs nothing else.
add_library(orv_update STATIC
  shared/update_archive.cc
  shared/update_archive_reader.cc
  shared/update_keys.cc
  shared/update_manifest.cc
  shared/update_manifest_match.cc
  shared/update_modes.cc
  shared/update_repack.cc
  shared/update_signer.cc
  shared/update_status.cc
  shared/update_tree.cc
  shared/update_unzip_names.cc
  shared/update_verifier.cc
  shared/update_version.cc)
target_include_directories(orv_update PUBLIC ${ORV_INCLUDE_ROOT_system})
target_link_libraries(orv_update PUBLIC PkgConfig::sodium PkgConfig::libzip)

# Configuration, logging and platform facts. The platform's getters behind
# shared/platform_info.h are chosen here: macOS's.
set(ORV_PLATFORM_GETTERS Source/platform_info_mac.cc)
add_library(orv_config STATIC
  shared/config_masking.cc
  shared/config_scanner.cc
  shared/json_value_count.cc
  shared/log_proxy_appender.cc
  shared/orv_configuration.cc
  shared/orv_configuration_json.cc
  shared/orv_configuration_lists.cc
  shared/orv_helpers.cc
  shared/orv_tessary.cc
  shared/platform_info.cc
  shared/string_util.cc
  shared/text_decoding.cc
  shared/url_passwords.cc
  ${ORV_PLATFORM_GETTERS})
target_link_libraries(orv_config PUBLIC compat_json cef_layer log4cxx PRIVATE macos_layer)

# The renderer side: the page bridge, the readiness tests, the V8
# conversion, and the renderer application. The application calls
# ClientAppRenderer::CreateDelegates, which the system defines in
# shared/cefclient/client_app_delegates.cc: the delegate set it runs.
add_library(orv_renderer STATIC
  cefclient/common/client_app.cc
  cefclient/renderer/client_app_renderer.cc
  cefclient/renderer/client_renderer.cc
  cefclient/renderer/performance_test.cc
  shared/cefclient/client_app_delegates.cc
  shared/orv_readiness_tests.cc
  shared/readiness_folder.cc
  shared/trigger_handler.cc
  shared/trigger_render_delegate.cc
  shared/v8util.cc)
target_link_libraries(orv_renderer PUBLIC orv_config cef_layer
  PRIVATE Boost::filesystem Boost::system)

# The browser-process shell: the off-screen view, the window delegate, the
# warning overlay, and the client handler's loggers.
add_library(orv_browser_shell STATIC
  cefclient/browser/browser_opengl_view.cc
  cefclient/browser/browser_opengl_view_drag.cc
  cefclient/browser/browser_opengl_view_input.cc
  cefclient/browser/bytes_write_handler.cc
  cefclient/browser/geometry_util.cc
  cefclient/browser/osr_drag_rules.cc
  cefclient/browser/osr_renderer.cc
  cefclient/browser/osr_view_rules.cc
  Source/client_handler.cc
  Source/client_handler_mac.cc
  Source/orv_cef_client.cc
  Source/root_window_delegate.cc
  Source/underlay_opengl_hosting_window_cef.cc
  Source/warning_overlay.cc)
target_include_directories(orv_browser_shell PUBLIC ${ORV_INCLUDE_ROOT_system})
target_link_libraries(orv_browser_shell PUBLIC cef_layer macos_layer log4cxx)

# The update road: the downloader and the self-updater.
add_library(orv_updater STATIC
  shared/file_downloader.cc
  Source/orv_update_delegate.cc
  Source/orv_update_download.cc
  Source/orv_update_install.cc
  Source/orv_update_notifications.cc
  Source/orv_update_processes.cc)
# Its init trusts the publisher key built into the program.
target_link_libraries(orv_updater PUBLIC orv_config orv_update orv_publisher_key macos_layer
  PRIVATE CURL::libcurl Threads::Threads)

# The helper program. Every library goes in whole: parts that nothing in the
# helper calls (the V8 performance table, the browser-process classes, the
# class registrations and loggers made during static initialisation) must
# still be in every helper process.
add_executable(orv_helper Source/process_helper_mac.cc)
orv_link_whole(orv_helper orv_renderer orv_config orv_browser_shell orv_updater)
orv_helper_bundle(orv_helper "ORVTessary Helper" "com.orv.tessary.helper")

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
  TARGET_DIRECTORY orv_config APPEND PROPERTY COMPILE_DEFINITIONS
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
target_sources(orv_renderer PRIVATE ${ORV_APP_CODE_CC})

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
# orv::BuiltInPublisherKey(), declared by the update check: a library of
# its own, because making it takes the signing tool, which links the check.
add_library(orv_publisher_key STATIC ${ORV_PUBLISHER_KEY_CC})
target_link_libraries(orv_publisher_key PUBLIC orv_update)
