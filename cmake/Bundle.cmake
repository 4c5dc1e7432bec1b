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

# The bundle carries its own V8 library in Contents/Frameworks, where a real
# bundle keeps CEF's framework, so that a copy of ORVTessary.app runs
# anywhere, by any user who can read it, without the build's checkout.
set(ORV_BUNDLED_V8 "${ORV_FRAMEWORKS_DIR}/${V8_LIBRARY_NAME}")
add_custom_command(OUTPUT "${ORV_BUNDLED_V8}"
  COMMAND ${CMAKE_COMMAND} -E copy_if_different "${V8_LIBRARY}" "${ORV_BUNDLED_V8}"
  DEPENDS "${V8_LIBRARY}"
  COMMENT "Copying the V8 library into the bundle")
add_custom_target(orv_bundled_v8 DEPENDS "${ORV_BUNDLED_V8}")

# Makes TARGET, a program that ships in the bundle, find the bundle's own
# libraries through FRAMEWORKS, the Frameworks folder relative to the
# program's own folder, and nothing of the machine it was built on.
function(orv_shipped_program target frameworks)
  set_target_properties(${target} PROPERTIES
    BUILD_WITH_INSTALL_RPATH ON
    INSTALL_RPATH "$ORIGIN/${frameworks}")
  add_dependencies(${target} orv_bundled_v8)
endfunction()

# Places TARGET's executable at ORVTessary.app/Contents/Frameworks/NAME.app/Contents/MacOS/NAME
# with its own Info.plist beside it.
function(orv_helper_bundle target name identifier)
  set(contents "${ORV_FRAMEWORKS_DIR}/${name}.app/Contents")
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME "${name}"
    RUNTIME_OUTPUT_DIRECTORY "${contents}/MacOS")
  orv_shipped_program(${target} "../../..")
  orv_write_info_plist("${contents}/Info.plist" "${name}" "${name}" "${identifier}")
endfunction()
