# The Windows side of the setup: the helper, the settings program run under Wine at build time,
# the icon, the script written from the template, and makensis.
find_program(LARKOMIR_MAKENSIS makensis REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
# For add_larkomir_setup wherever it is called (the imported target is this folder's only).
set(LARKOMIR_SETUP_PYTHON ${Python3_EXECUTABLE} CACHE INTERNAL "")

# The identity, maker and version, read from the product header that config/ generates (the one
# the version record uses), so that the setup has no copy of them.
get_target_property(product_include larkomir_product INTERFACE_INCLUDE_DIRECTORIES)
file(STRINGS "${product_include}/larkomir/product.h" product_lines ENCODING UTF-8
     REGEX "^#define LARKOMIR_[A-Z_]+ ")
foreach(line IN LISTS product_lines)
  if(line MATCHES "^#define LARKOMIR_([A-Z_]+) \"(.*)\"$")
    set(product_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
  endif()
endforeach()
foreach(field PRODUCT_NAME MAKER_NAME APP_IDENTIFIER VERSION_TEXT)
  if(NOT DEFINED product_${field})
    message(FATAL_ERROR "installer: ${field} is missing from larkomir/product.h")
  endif()
endforeach()
set(SETUP_PRODUCT_NAME "${product_PRODUCT_NAME}")
set(SETUP_MAKER_NAME "${product_MAKER_NAME}")
set(SETUP_APP_IDENTIFIER "${product_APP_IDENTIFIER}")
set(SETUP_VERSION "${product_VERSION_TEXT}")
set(LARKOMIR_SETUP_VERSION "${SETUP_VERSION}" PARENT_SCOPE)

# The helper the setup and its uninstaller run; a variant for tests takes its bootstrapper from
# a local server (see add_larkomir_setup_helper).
function(add_larkomir_setup_helper target)
  cmake_parse_arguments(PARSE_ARGV 1 helper "" "TEST_SIGNER" "")
  add_executable(${target}
    ${PROJECT_SOURCE_DIR}/installer/helper/bootstrapper_run.cpp
    ${PROJECT_SOURCE_DIR}/installer/helper/close_program.cpp
    ${PROJECT_SOURCE_DIR}/installer/helper/download.cpp
    ${PROJECT_SOURCE_DIR}/installer/helper/installed_version.cpp
    ${PROJECT_SOURCE_DIR}/installer/helper/last_error_text.cpp
    ${PROJECT_SOURCE_DIR}/installer/helper/main.cpp
    ${PROJECT_SOURCE_DIR}/installer/helper/runtime_registration.cpp
    ${PROJECT_SOURCE_DIR}/installer/helper/setup_log.cpp
    ${PROJECT_SOURCE_DIR}/installer/helper/signature_check.cpp
    ${PROJECT_SOURCE_DIR}/installer/helper/windows_file_digest.cpp
    ${PROJECT_SOURCE_DIR}/installer/helper/windows_file_system.cpp
    ${PROJECT_SOURCE_DIR}/installer/helper/windows_uninstall_entry.cpp
    # The program's own terminate handler: without it libstdc++'s demangler is linked in.
    ${PROJECT_SOURCE_DIR}/src/win32/terminate_handler.cpp)
  target_link_libraries(${target} PRIVATE
    larkomir_installer_core larkomir_webview2_loader_core larkomir::win32_support winhttp wintrust crypt32 version ole32 bcrypt)
  # Small, as it is packed into the setup: no symbols, unused sections dropped; and the hardening
  # flags of the program.
  # A window-subsystem program, though it opens no window: the setup starts it without a console
  # (ExecWait), which a console program would get, with a console host process, at each run.
  target_compile_options(${target} PRIVATE -Os -ffunction-sections -fdata-sections)
  target_link_options(${target} PRIVATE -municode -mwindows -s LINKER:--gc-sections
    LINKER:--high-entropy-va LINKER:--dynamicbase LINKER:--nxcompat
    "LINKER:-Map=${CMAKE_BINARY_DIR}/bin/${target}.map")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND sh ${PROJECT_SOURCE_DIR}/installer/sign.sh $<TARGET_FILE:${target}> VERBATIM)
  if(helper_TEST_SIGNER)
    target_compile_definitions(${target} PRIVATE
      LARKOMIR_SETUP_FOR_LOOPBACK_TESTS "LARKOMIR_SETUP_TEST_SIGNER=\"${helper_TEST_SIGNER}\""
      LARKOMIR_SETUP_TEST_DOWNLOAD_LIMIT_S=10 LARKOMIR_SETUP_TEST_RUN_LIMIT_S=60)
  endif()
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  larkomir_warnings(${target})
endfunction()
add_larkomir_setup_helper(larkomir_setup_helper)
set_target_properties(larkomir_setup_helper PROPERTIES OUTPUT_NAME larkomir-setup-helper)

# The configuration's decisions for the script, from the built-in configuration itself: the
# settings program runs under Wine in a prefix of its own (created on first use).
#   add_larkomir_setup_settings(<target> OUTPUT <file.nsh> [MODE <mode> [FIXED_PATH <path>]])
# MODE, for setups built for tests only, stands in for the configuration's mode.
set(setup_dir ${CMAKE_CURRENT_BINARY_DIR})
set(LARKOMIR_SETUP_WINE_PREFIX ${setup_dir}/wine-prefix CACHE INTERNAL "")
function(add_larkomir_setup_settings target)
  cmake_parse_arguments(PARSE_ARGV 1 settings "" "OUTPUT;MODE;FIXED_PATH" "")
  add_executable(${target} ${PROJECT_SOURCE_DIR}/installer/settings/main.cpp)
  target_link_libraries(${target} PRIVATE larkomir_installer_core)
  if(settings_MODE)
    target_compile_definitions(${target} PRIVATE
      "LARKOMIR_SETUP_SETTINGS_MODE=\"${settings_MODE}\""
      "LARKOMIR_SETUP_SETTINGS_FIXED_PATH=\"${settings_FIXED_PATH}\"")
  endif()
  larkomir_warnings(${target})
  get_filename_component(folder ${settings_OUTPUT} DIRECTORY)
  get_filename_component(name ${settings_OUTPUT} NAME)
  # The first one creates the prefix; the others run after it, never creating it at once.
  get_property(first_settings GLOBAL PROPERTY larkomir_first_setup_settings)
  if(NOT first_settings)
    set_property(GLOBAL PROPERTY larkomir_first_setup_settings ${settings_OUTPUT})
  endif()
  add_custom_command(
    OUTPUT ${settings_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY WINEPREFIX=${LARKOMIR_SETUP_WINE_PREFIX}
            WINEARCH=win64 WINEDEBUG=-all "WINEDLLOVERRIDES=mscoree,mshtml="
            ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${target}>
            -DOUTPUT_NAME=${name} -DWORKING_DIRECTORY=${folder}
            -P ${PROJECT_SOURCE_DIR}/installer/run_under_wine.cmake
    DEPENDS ${target} ${PROJECT_SOURCE_DIR}/installer/run_under_wine.cmake ${first_settings}
    COMMENT "Setup settings ${name} (under Wine)")
endfunction()
set(setup_settings ${setup_dir}/setup-settings.nsh)
add_larkomir_setup_settings(larkomir_setup_settings OUTPUT ${setup_settings})

set(setup_icon ${setup_dir}/larkomir.ico)
set(icon_sizes 16 24 32 48 64 256)
list(TRANSFORM icon_sizes PREPEND "${PROJECT_SOURCE_DIR}/resources/icons/icon-"
     OUTPUT_VARIABLE icon_images)
list(TRANSFORM icon_images APPEND ".png")
add_custom_command(
  OUTPUT ${setup_icon}
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/installer/make_icon.py ${setup_icon}
          ${icon_images}
  DEPENDS ${PROJECT_SOURCE_DIR}/installer/make_icon.py ${icon_images}
  COMMENT "Setup icon from the program's icon images")

set(SETUP_SETTINGS_NSH ${setup_settings})
set(setup_script ${setup_dir}/larkomir-setup.nsi)
configure_file(${PROJECT_SOURCE_DIR}/installer/larkomir-setup.nsi.in ${setup_script} @ONLY)
# What add_larkomir_setup needs wherever it is called.
set(LARKOMIR_SETUP_INPUTS "${setup_script};${setup_settings};${setup_icon}" CACHE INTERNAL "")

# add_larkomir_setup(<target> OUTPUT <file> HELPER <helper target> [VERSION <version>]
#                    [TEST_HOOKS] [PROGRAM <program target>] [SETTINGS <file.nsh>]
#                    [RUNTIME_INSTALLER <file>] [FIXED_RUNTIME_FOLDER <folder>]
#                    [DEPENDS <file or target>...])
# SETTINGS and PROGRAM (Larkomir by default) stand in for the build's own; RUNTIME_INSTALLER is the
# bootstrapper or Standalone Installer the setup carries, FIXED_RUNTIME_FOLDER the runtime folder
# it installs, as the settings' mode needs.
function(add_larkomir_setup target)
  cmake_parse_arguments(PARSE_ARGV 1 setup "TEST_HOOKS"
    "OUTPUT;HELPER;VERSION;PROGRAM;SETTINGS;RUNTIME_INSTALLER;FIXED_RUNTIME_FOLDER" "DEPENDS")
  set(version_define)
  if(setup_VERSION)
    set(version_define -DVERSION=${setup_VERSION})
  endif()
  if(setup_TEST_HOOKS)
    list(APPEND version_define -DTEST_HOOKS)
  endif()
  list(GET LARKOMIR_SETUP_INPUTS 0 setup_script)
  list(GET LARKOMIR_SETUP_INPUTS 1 setup_settings)
  list(GET LARKOMIR_SETUP_INPUTS 2 setup_icon)
  if(setup_SETTINGS)
    set(setup_settings ${setup_SETTINGS})
  endif()
  if(NOT setup_PROGRAM)
    set(setup_PROGRAM Larkomir)
  endif()
  set(runtime_defines)
  set(runtime_inputs)
  if(setup_RUNTIME_INSTALLER)
    list(APPEND runtime_defines -DRUNTIME_INSTALLER_FILE=${setup_RUNTIME_INSTALLER})
    list(APPEND runtime_inputs ${setup_RUNTIME_INSTALLER})
  endif()
  if(setup_FIXED_RUNTIME_FOLDER)
    # The list of the runtime's files with their digests, which the helper checks.
    set(runtime_list ${CMAKE_CURRENT_BINARY_DIR}/${target}-payload/runtime-files.txt)
    add_custom_command(
      OUTPUT ${runtime_list}
      COMMAND ${LARKOMIR_SETUP_PYTHON} ${PROJECT_SOURCE_DIR}/installer/runtime_file_list.py
              ${setup_settings} ${setup_FIXED_RUNTIME_FOLDER} ${runtime_list}
      DEPENDS ${setup_settings} ${PROJECT_SOURCE_DIR}/installer/runtime_file_list.py
              ${setup_DEPENDS}
      COMMENT "The fixed runtime's files for ${target}")
    list(APPEND runtime_defines -DFIXED_RUNTIME_FOLDER=${setup_FIXED_RUNTIME_FOLDER}
         -DFIXED_RUNTIME_LIST=${runtime_list})
    list(APPEND runtime_inputs ${runtime_list})
  endif()
  # The program is packed as a signed copy (when signing is configured), so the build's own
  # Larkomir.exe stays as its tests know it.
  set(program_copy ${CMAKE_CURRENT_BINARY_DIR}/${target}-payload/Larkomir.exe)
  add_custom_command(
    OUTPUT ${setup_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${setup_PROGRAM}> ${program_copy}
    COMMAND sh ${PROJECT_SOURCE_DIR}/installer/sign.sh ${program_copy}
    COMMAND sh ${PROJECT_SOURCE_DIR}/installer/make_setup.sh ${LARKOMIR_MAKENSIS}
            ${PROJECT_SOURCE_DIR}/installer/sign.sh ${setup_OUTPUT} -V2 -INPUTCHARSET UTF8
            -DPROGRAM_FILE=${program_copy}
            -DHELPER_FILE=$<TARGET_FILE:${setup_HELPER}> -DICON_FILE=${setup_icon}
            -DSETTINGS_FILE=${setup_settings} ${runtime_defines} ${version_define} ${setup_script}
    DEPENDS ${setup_script} ${setup_settings} ${setup_icon} ${setup_PROGRAM} ${setup_HELPER}
            ${runtime_inputs} ${setup_DEPENDS}
            ${PROJECT_SOURCE_DIR}/installer/sign.sh ${PROJECT_SOURCE_DIR}/installer/run_makensis.sh
            ${PROJECT_SOURCE_DIR}/installer/make_setup.sh
            ${PROJECT_SOURCE_DIR}/installer/written_uninstaller.py
    COMMENT "NSIS: ${setup_OUTPUT}")
  add_custom_target(${target} ALL DEPENDS ${setup_OUTPUT})
endfunction()

set(LARKOMIR_SETUP_FILE ${CMAKE_BINARY_DIR}/bin/Larkomir-Setup-${SETUP_VERSION}.exe)
set(LARKOMIR_SETUP_FILE ${LARKOMIR_SETUP_FILE} PARENT_SCOPE)
# The files the configured web-engine mode needs (checked at configure time, config/).
set(shipped_runtime_files)
if(LARKOMIR_WEBVIEW_INSTALL_MODE STREQUAL "embed-bootstrapper")
  set(shipped_runtime_files RUNTIME_INSTALLER ${LARKOMIR_WEBVIEW_BOOTSTRAPPER_FILE})
elseif(LARKOMIR_WEBVIEW_INSTALL_MODE STREQUAL "offline-installer" AND
       NOT LARKOMIR_WEBVIEW_OFFLINE_INSTALLER_BESIDE_SETUP)
  set(shipped_runtime_files RUNTIME_INSTALLER ${LARKOMIR_WEBVIEW_OFFLINE_INSTALLER_FILE})
elseif(LARKOMIR_WEBVIEW_INSTALL_MODE STREQUAL "fixed-runtime")
  set(shipped_runtime_files FIXED_RUNTIME_FOLDER ${LARKOMIR_WEBVIEW_FIXED_RUNTIME_FOLDER})
endif()
add_larkomir_setup(larkomir_setup OUTPUT ${LARKOMIR_SETUP_FILE} HELPER larkomir_setup_helper
                   ${shipped_runtime_files})

# The per-machine Windows Installer package, beside the setup.
include(${CMAKE_CURRENT_LIST_DIR}/msi/msi.cmake)

# The winget manifests of the shipped setup and MSI, beside them in bin/winget/<version>/.
set(LARKOMIR_WINGET_PACKAGE_IDENTIFIER "Larkomir.Larkomir" CACHE STRING
    "The package identifier in the winget manifests")
set(LARKOMIR_SETUP_DOWNLOAD_ADDRESS
    "https://app.larkomir.ru/download/Larkomir-Setup-${SETUP_VERSION}.exe" CACHE STRING
    "Where the winget manifests say the setup can be downloaded")
set(LARKOMIR_MSI_DOWNLOAD_ADDRESS
    "https://app.larkomir.ru/download/Larkomir-${SETUP_VERSION}.msi" CACHE STRING
    "Where the winget manifests say the MSI can be downloaded")
set(LARKOMIR_WINGET_FOLDER ${CMAKE_BINARY_DIR}/bin/winget/${SETUP_VERSION})
set(LARKOMIR_WINGET_FOLDER ${LARKOMIR_WINGET_FOLDER} PARENT_SCOPE)
add_custom_command(
  OUTPUT ${LARKOMIR_WINGET_FOLDER}/${LARKOMIR_WINGET_PACKAGE_IDENTIFIER}.installer.yaml
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/installer/winget_manifests.py
          ${LARKOMIR_SETUP_FILE} ${setup_settings} ${LARKOMIR_WINGET_FOLDER}
          ${LARKOMIR_WINGET_PACKAGE_IDENTIFIER} ${SETUP_VERSION} "${SETUP_MAKER_NAME}"
          "${SETUP_PRODUCT_NAME}" ${SETUP_APP_IDENTIFIER} ${LARKOMIR_SETUP_DOWNLOAD_ADDRESS}
          ${LARKOMIR_MSI_FILE} ${LARKOMIR_MSI_PRODUCT_CODE} {${LARKOMIR_MSI_UPGRADE_CODE}}
          ${LARKOMIR_MSI_DOWNLOAD_ADDRESS}
  DEPENDS ${LARKOMIR_SETUP_FILE} ${LARKOMIR_MSI_FILE} ${setup_settings}
          ${PROJECT_SOURCE_DIR}/installer/winget_manifests.py
  COMMENT "winget manifests of ${LARKOMIR_SETUP_FILE} and ${LARKOMIR_MSI_FILE}"
  VERBATIM)
add_custom_target(larkomir_winget_manifests ALL
  DEPENDS ${LARKOMIR_WINGET_FOLDER}/${LARKOMIR_WINGET_PACKAGE_IDENTIFIER}.installer.yaml)
