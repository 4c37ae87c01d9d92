# Configure-time check of how the setup provides the WebView2 Runtime, and of the file each way
# needs. One line says what is wrong and what to give:
#   download-bootstrapper  Microsoft's bootstrapper, downloaded by the setup when the runtime is missing
#   embed-bootstrapper     the same bootstrapper carried in the setup (LARKOMIR_WEBVIEW_BOOTSTRAPPER_FILE)
#   offline-installer      Microsoft's Evergreen Standalone Installer, carried in the setup
#                          (LARKOMIR_WEBVIEW_OFFLINE_INSTALLER_FILE) or, with
#                          LARKOMIR_WEBVIEW_OFFLINE_INSTALLER_BESIDE_SETUP, found beside it
#   fixed-runtime          a fixed-version runtime folder (LARKOMIR_WEBVIEW_FIXED_RUNTIME_FOLDER)
#                          installed at LARKOMIR_WEBVIEW_FIXED_RUNTIME_PATH beside the program
#   skip                   nothing: the program's own notice covers a missing runtime
#
# Also runs as a script, for the tests: cmake -DLARKOMIR_WEBVIEW_INSTALL_MODE=<mode> ... -P
# web_engine_mode.cmake
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  cmake_policy(VERSION 3.25)
endif()
set(LARKOMIR_WEBVIEW_INSTALL_MODES
    download-bootstrapper embed-bootstrapper offline-installer fixed-runtime skip)
# The name Microsoft gives each file, which the setup also looks for beside itself.
set(LARKOMIR_WEBVIEW_BOOTSTRAPPER_NAME "MicrosoftEdgeWebview2Setup.exe")
set(LARKOMIR_WEBVIEW_OFFLINE_INSTALLER_NAME "MicrosoftEdgeWebView2RuntimeInstallerX64.exe")

# CMake wraps an error's text to its width unless a line starts with a space: the one line stays
# whole.
function(larkomir_web_engine_mode_error)
  string(JOIN "" text ${ARGN})
  message(FATAL_ERROR " ${text}")
endfunction()

function(larkomir_validate_web_engine_mode)
  set(mode "${LARKOMIR_WEBVIEW_INSTALL_MODE}")
  if(NOT mode IN_LIST LARKOMIR_WEBVIEW_INSTALL_MODES)
    string(REPLACE ";" ", " modes "${LARKOMIR_WEBVIEW_INSTALL_MODES}")
    larkomir_web_engine_mode_error("LARKOMIR_WEBVIEW_INSTALL_MODE must be one of ${modes}, not \"${mode}\"")
  endif()
  # A relative path of plain names inside the program's folder, where the setup installs it.
  set(name "[^/\\\\:*?\"<>|]*[^/\\\\:*?\"<>|. ]")
  set(path "${LARKOMIR_WEBVIEW_FIXED_RUNTIME_PATH}")
  if(NOT path MATCHES "^${name}([/\\\\]${name})*$" OR path MATCHES "(^|[/\\\\])\\.\\.?([/\\\\]|$)")
    larkomir_web_engine_mode_error("LARKOMIR_WEBVIEW_FIXED_RUNTIME_PATH must be a relative path of plain "
                        "names inside the program's folder (as WebView2Runtime), not \"${path}\"")
  endif()
  if(mode STREQUAL "embed-bootstrapper")
    if(NOT EXISTS "${LARKOMIR_WEBVIEW_BOOTSTRAPPER_FILE}" OR
       IS_DIRECTORY "${LARKOMIR_WEBVIEW_BOOTSTRAPPER_FILE}")
      larkomir_web_engine_mode_error("embed-bootstrapper: give LARKOMIR_WEBVIEW_BOOTSTRAPPER_FILE, "
                          "Microsoft's ${LARKOMIR_WEBVIEW_BOOTSTRAPPER_NAME}")
    endif()
  elseif(mode STREQUAL "offline-installer")
    if(NOT LARKOMIR_WEBVIEW_OFFLINE_INSTALLER_BESIDE_SETUP AND
       (NOT EXISTS "${LARKOMIR_WEBVIEW_OFFLINE_INSTALLER_FILE}" OR
        IS_DIRECTORY "${LARKOMIR_WEBVIEW_OFFLINE_INSTALLER_FILE}"))
      larkomir_web_engine_mode_error("offline-installer: give LARKOMIR_WEBVIEW_OFFLINE_INSTALLER_FILE, "
                          "Microsoft's ${LARKOMIR_WEBVIEW_OFFLINE_INSTALLER_NAME} (or set "
                          "LARKOMIR_WEBVIEW_OFFLINE_INSTALLER_BESIDE_SETUP to find it beside the setup)")
    endif()
  elseif(mode STREQUAL "fixed-runtime")
    set(folder "${LARKOMIR_WEBVIEW_FIXED_RUNTIME_FOLDER}")
    if(folder STREQUAL "" OR NOT EXISTS "${folder}/EBWebView/x64/EmbeddedBrowserWebView.dll")
      larkomir_web_engine_mode_error("fixed-runtime: give LARKOMIR_WEBVIEW_FIXED_RUNTIME_FOLDER, the folder "
                          "extracted from Microsoft's fixed-version runtime "
                          "(Microsoft.WebView2.FixedVersionRuntime.<version>.x64)")
    endif()
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  larkomir_validate_web_engine_mode()
endif()
