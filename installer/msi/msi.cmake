# The per-machine Windows Installer package: the WiX source written from its template with the
# product header's identity (the values installer/setup.cmake read), built by wixl through
# make_msi.py, beside the per-user setup in bin/.
find_program(LARKOMIR_WIXL wixl REQUIRED)
find_program(LARKOMIR_MSIBUILD msibuild REQUIRED)
find_program(LARKOMIR_MSIINFO msiinfo REQUIRED)

set(msi_source ${CMAKE_CURRENT_BINARY_DIR}/larkomir.wxs)
configure_file(${CMAKE_CURRENT_LIST_DIR}/larkomir.wxs.in ${msi_source} @ONLY)
# The upgrade code of the template, which names the product across versions; each version's
# product code is derived from it, so that a version always has the same one (the winget
# manifest names it) and two versions never share one.
file(STRINGS ${msi_source} upgrade_code_line REGEX "UpgradeCode=\"[0-9A-F-]+\"")
string(REGEX MATCH "[0-9A-F]+-[0-9A-F-]+" LARKOMIR_MSI_UPGRADE_CODE "${upgrade_code_line}")
set(LARKOMIR_MSI_INPUTS "${msi_source};${setup_icon}" CACHE INTERNAL "")
set(LARKOMIR_MSI_UPGRADE_CODE ${LARKOMIR_MSI_UPGRADE_CODE} CACHE INTERNAL "")
# The interpreter setup.cmake found, also where add_larkomir_msi is called from other folders.
set(LARKOMIR_MSI_PYTHON ${Python3_EXECUTABLE} CACHE INTERNAL "")

# larkomir_msi_product_code(<variable> <version>): the product code of that version, braced.
function(larkomir_msi_product_code variable version)
  string(UUID code NAMESPACE ${LARKOMIR_MSI_UPGRADE_CODE} NAME "${version}" TYPE SHA1 UPPER)
  set(${variable} "{${code}}" PARENT_SCOPE)
endfunction()

# add_larkomir_msi(<target> OUTPUT <file> VERSION <version> [PROGRAM <target>]
#                   [RUNTIME_FOLDER <folder> RUNTIME_PATH <path>] [DEPENDS <file or target>...])
# PROGRAM packs that executable as Larkomir.exe (the program by default). RUNTIME_FOLDER packs
# every file of a fixed-version runtime folder, installed at <install folder>\<RUNTIME_PATH>;
# DEPENDS names what the folder is made from, so that the package is built again when it changes.
function(add_larkomir_msi target)
  cmake_parse_arguments(PARSE_ARGV 1 msi "" "OUTPUT;VERSION;PROGRAM;RUNTIME_FOLDER;RUNTIME_PATH"
                        "DEPENDS")
  if(NOT msi_PROGRAM)
    set(msi_PROGRAM Larkomir)
  endif()
  set(runtime_arguments)
  if(msi_RUNTIME_FOLDER)
    set(runtime_arguments ${msi_RUNTIME_FOLDER} ${msi_RUNTIME_PATH})
  endif()
  list(GET LARKOMIR_MSI_INPUTS 0 source)
  list(GET LARKOMIR_MSI_INPUTS 1 icon)
  larkomir_msi_product_code(product_code ${msi_VERSION})
  # As in the setup: a signed copy of the program is packed, the build's own stays as it is.
  set(program_copy ${CMAKE_CURRENT_BINARY_DIR}/${target}-payload/Larkomir.exe)
  add_custom_command(
    OUTPUT ${msi_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${msi_PROGRAM}> ${program_copy}
    COMMAND sh ${PROJECT_SOURCE_DIR}/installer/sign.sh ${program_copy}
    COMMAND ${LARKOMIR_MSI_PYTHON} ${PROJECT_SOURCE_DIR}/installer/msi/make_msi.py
            ${LARKOMIR_WIXL} ${LARKOMIR_MSIBUILD} ${LARKOMIR_MSIINFO} ${source} ${msi_OUTPUT}
            ${msi_VERSION} ${product_code} ${program_copy} ${icon}
            ${PROJECT_SOURCE_DIR}/installer/sign.sh ${runtime_arguments}
    DEPENDS ${source} ${icon} ${msi_PROGRAM} ${PROJECT_SOURCE_DIR}/installer/msi/make_msi.py
            ${PROJECT_SOURCE_DIR}/installer/sign.sh ${msi_DEPENDS}
    COMMENT "wixl: ${msi_OUTPUT}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${msi_OUTPUT})
endfunction()

# The web-engine installation mode chosen for this build (config/, which has also checked that a
# fixed runtime folder was given and holds a runtime; no mode set means the default, downloading
# the bootstrapper). Only a fixed runtime folder is carried by the MSI; for every other mode,
# administrators deploy Microsoft's runtime themselves (README.md, "The MSI").
set(msi_runtime)
if("${LARKOMIR_WEBVIEW_INSTALL_MODE}" STREQUAL "fixed-runtime")
  set(runtime_path "${LARKOMIR_WEBVIEW_FIXED_RUNTIME_PATH}")
  if(runtime_path STREQUAL "")
    set(runtime_path WebView2Runtime)
  endif()
  file(GLOB_RECURSE runtime_files CONFIGURE_DEPENDS "${LARKOMIR_WEBVIEW_FIXED_RUNTIME_FOLDER}/*")
  set(msi_runtime RUNTIME_FOLDER "${LARKOMIR_WEBVIEW_FIXED_RUNTIME_FOLDER}"
      RUNTIME_PATH "${runtime_path}" DEPENDS ${runtime_files})
endif()

set(LARKOMIR_MSI_FILE ${CMAKE_BINARY_DIR}/bin/Larkomir-${SETUP_VERSION}.msi)
set(LARKOMIR_MSI_FILE ${LARKOMIR_MSI_FILE} PARENT_SCOPE)
larkomir_msi_product_code(LARKOMIR_MSI_PRODUCT_CODE ${SETUP_VERSION})
set(LARKOMIR_MSI_PRODUCT_CODE ${LARKOMIR_MSI_PRODUCT_CODE} PARENT_SCOPE)
add_larkomir_msi(larkomir_msi OUTPUT ${LARKOMIR_MSI_FILE} VERSION ${SETUP_VERSION}
                 ${msi_runtime})
