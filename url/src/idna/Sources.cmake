# Sources of "domain to ASCII" (UTS #46), added to the URL library.
set(larkomir_idna_sources
  ${CMAKE_CURRENT_LIST_DIR}/domain_to_ascii.cpp
)
