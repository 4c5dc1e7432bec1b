# The build lays its programs out as the bundles ship, because the programs
# compute install paths from where they run.
set(ORV_APP_DIR "${CMAKE_BINARY_DIR}/ORVTessary.app")
set(ORV_FRAMEWORKS_DIR "${ORV_APP_DIR}/Contents/Frameworks")
set(ORV_BUNDLE_VERSION "7.1.0.1")

function(orv_write_info_plist path bundle_name executable identifier)
  set(BUNDLE_NAME ${bundle_name})
  set(BUNDLE_EXECUTABLE ${executable})
  set(BUNDLE_IDENTIFIER ${identifier})
  set(BUNDLE_VERSION ${ORV_BUNDLE_VERSION})
  configure_file(${CMAKE_SOURCE_DIR}/cmake/Info.plist.in ${path} @ONLY)
endfunction()

orv_write_info_plist("${ORV_APP_DIR}/Contents/Info.plist"
  "ORVTessary" "ORVTessary" "com.orv.tessary")

# Links the static LIBRARIES into TARGET whole: for libraries whose static
# initialisers (registrations, loggers, tables) must be in the program
# although nothing calls into them. Their objects go in directly; the
# libraries themselves bring their usage requirements.
function(orv_link_whole target)
  foreach(library IN LISTS ARGN)
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:${library}>)
  endforeach()
  target_link_libraries(${target} PRIVATE ${ARGN})
endfunction()

# Places TARGET's executable at ORVTessary.app/Contents/Frameworks/NAME.app/Contents/MacOS/NAME
# with its own Info.plist beside it.
function(orv_helper_bundle target name identifier)
  set(contents "${ORV_FRAMEWORKS_DIR}/${name}.app/Contents")
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME "${name}"
    RUNTIME_OUTPUT_DIRECTORY "${contents}/MacOS")
  orv_write_info_plist("${contents}/Info.plist" "${name}" "${name}" "${identifier}")
endfunction()
