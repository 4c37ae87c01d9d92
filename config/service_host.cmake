# Configure-time check of the service's host name. The compiled-in origin must be exactly what the
# URL parser serialises, so the name must already be in that form: lower-case ASCII labels of
# a-z, 0-9 and inner hyphens, at most 63 characters each, dot-separated, without a trailing dot,
# at most 253 characters in all; the last label starts with a letter, so that the name is never
# read as an IPv4 address.
#
# Also runs as a script, for the tests: cmake -DLARKOMIR_SERVICE_HOST=<name> -P service_host.cmake
function(larkomir_validate_service_host host)
  set(label "[a-z0-9]([a-z0-9-]*[a-z0-9])?")
  if(NOT host MATCHES "^(${label}\\.)*[a-z]([a-z0-9-]*[a-z0-9])?$")
    message(FATAL_ERROR "LARKOMIR_SERVICE_HOST must be a lower-case ASCII host name "
                        "(labels of a-z, 0-9 and inner hyphens, dot-separated, no trailing dot), "
                        "not \"${host}\"")
  endif()
  string(LENGTH "${host}" host_length)
  if(host_length GREATER 253)
    message(FATAL_ERROR "LARKOMIR_SERVICE_HOST is longer than 253 characters")
  endif()
  string(REPLACE "." ";" host_labels "${host}")
  foreach(host_label IN LISTS host_labels)
    string(LENGTH "${host_label}" label_length)
    if(label_length GREATER 63)
      message(FATAL_ERROR "LARKOMIR_SERVICE_HOST: the label \"${host_label}\" is longer than 63")
    endif()
  endforeach()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  larkomir_validate_service_host("${LARKOMIR_SERVICE_HOST}")
endif()
