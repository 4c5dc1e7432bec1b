# Third-party libraries: Debian packages, plus V8 from the unpacked libnode
# packages in third_party/libnode (see scripts/setup.sh).
set(ORV_LIBNODE_ROOT ${CMAKE_SOURCE_DIR}/third_party/libnode/usr)
find_path(V8_INCLUDE_DIR v8.h PATHS ${ORV_LIBNODE_ROOT}/include/node NO_DEFAULT_PATH REQUIRED)
find_file(V8_LIBRARY libnode.so.108 PATHS ${ORV_LIBNODE_ROOT}/lib/x86_64-linux-gnu NO_DEFAULT_PATH REQUIRED)
add_library(v8 SHARED IMPORTED GLOBAL)
# V8 in libnode is built without pointer compression: V8_COMPRESS_POINTERS must
# stay undefined, or V8 aborts at start-up.
set_target_properties(v8 PROPERTIES
  IMPORTED_LOCATION ${V8_LIBRARY}
  IMPORTED_NO_SONAME ON
  INTERFACE_INCLUDE_DIRECTORIES ${V8_INCLUDE_DIR})
get_filename_component(V8_LIBRARY_DIR ${V8_LIBRARY} DIRECTORY)
get_filename_component(V8_LIBRARY_NAME ${V8_LIBRARY} NAME)
# The build's own tools and tests find V8 where it was unpacked; the programs
# that ship find the bundle's copy instead (orv_shipped_program).
set(CMAKE_BUILD_RPATH ${V8_LIBRARY_DIR})

find_package(Threads REQUIRED)
find_package(jsoncpp CONFIG REQUIRED)
find_package(log4cxx CONFIG REQUIRED)
find_package(Boost 1.74 REQUIRED COMPONENTS filesystem system)
find_package(CURL REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(sodium REQUIRED IMPORTED_TARGET libsodium)
pkg_check_modules(libzip REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(systemd REQUIRED IMPORTED_TARGET libsystemd)
if(BUILD_TESTING OR ORV_BENCHMARKS)
  find_package(GTest CONFIG REQUIRED)
  include(GoogleTest)
endif()
if(ORV_BENCHMARKS)
  find_package(benchmark CONFIG REQUIRED)
endif()

if(TARGET JsonCpp::JsonCpp)
  set(ORV_JSONCPP JsonCpp::JsonCpp)
else()
  set(ORV_JSONCPP jsoncpp_lib)
endif()
