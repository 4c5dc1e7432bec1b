# Writes OUTPUT, the C++ source of orv::BuiltInPublisherKey(), from a public
# key file as `orv-sign keygen` writes it (64 hexadecimal digits, one line).
#   cmake -DKEY_FILE=publisher.pub -DOUTPUT=key.cc -P PublisherKey.cmake
# With KEY_FILE empty the development pair DEV_SECRET / DEV_PUBLIC is used;
# SIGN_TOOL makes it when its public half is missing (a lone private half
# left from an interrupted run is replaced: it signs for no build).
if(KEY_FILE STREQUAL "")
  set(KEY_FILE "${DEV_PUBLIC}")
  if(NOT EXISTS "${DEV_PUBLIC}")
    get_filename_component(dev_dir "${DEV_PUBLIC}" DIRECTORY)
    file(MAKE_DIRECTORY "${dev_dir}")
    file(REMOVE "${DEV_SECRET}")
    execute_process(COMMAND "${SIGN_TOOL}" keygen "${DEV_SECRET}" "${DEV_PUBLIC}"
      RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "could not make the development publisher key with ${SIGN_TOOL}")
    endif()
  endif()
endif()

file(READ "${KEY_FILE}" key)
string(REGEX REPLACE "\n$" "" key "${key}")
string(LENGTH "${key}" key_length)
if(NOT key MATCHES "^[0-9a-fA-F]+$" OR NOT key_length EQUAL 64)
  message(FATAL_ERROR "${KEY_FILE}: a public key is 64 hexadecimal digits on one line")
endif()
string(TOLOWER "${key}" key)
string(REGEX REPLACE "(..)" "0x\\1, " bytes "${key}")
string(REGEX REPLACE ", $" "" bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
"// Generated from ${KEY_FILE}; do not edit.
#include \"shared/update_keys.h\"

namespace orv {

const PublisherKey& BuiltInPublisherKey() {
  static const PublisherKey key{{${bytes}}};
  return key;
}

}  // namespace orv
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
