# The system's own code: one library for everything the programs share, and
# the helper executable placed inside its bundle.
file(GLOB_RECURSE ORV_SYSTEM_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/shared/*.cc
  ${CMAKE_SOURCE_DIR}/compat/*.cc
  ${CMAKE_SOURCE_DIR}/cefclient/*.cc
  ${CMAKE_SOURCE_DIR}/Source/*.cc)
list(FILTER ORV_SYSTEM_SOURCES EXCLUDE REGEX "/Source/process_helper_mac\\.cc$")

if(ORV_SYSTEM_SOURCES)
  add_library(orv_system STATIC ${ORV_SYSTEM_SOURCES})
  target_include_directories(orv_system PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(orv_system PUBLIC cef_layer ${ORV_JSONCPP} log4cxx
    Boost::filesystem Boost::system CURL::libcurl Threads::Threads)
  if(TARGET macos_layer)
    target_link_libraries(orv_system PUBLIC macos_layer)
  endif()
endif()

if(EXISTS ${CMAKE_SOURCE_DIR}/Source/process_helper_mac.cc)
  add_executable(orv_helper ${CMAKE_SOURCE_DIR}/Source/process_helper_mac.cc)
  target_link_libraries(orv_helper PRIVATE orv_system)
  orv_helper_bundle(orv_helper "ORVTessary Helper" "com.orv.tessary.helper")
endif()
