# Sources of "domain to ASCII" (UTS #46), added to the URL library.
set(larkomir_idna_sources
  ${CMAKE_CURRENT_LIST_DIR}/domain_to_ascii.cpp
  ${CMAKE_CURRENT_LIST_DIR}/label_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/nfc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/punycode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/unicode_tables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/generated/idna_mapping_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/generated/normalization_tables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/generated/property_tables.cpp
)
