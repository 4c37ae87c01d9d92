# Link settings shared by Larkomir.exe and its test-only variants, so that every variant the
# Wine tests run has the shipped program's header.
function(larkomir_windows_executable target)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/terminate_handler.cpp)
  set_target_properties(${target} PROPERTIES
    WIN32_EXECUTABLE ON
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  target_link_options(${target} PRIVATE
    -municode
    # Windows Vista (6.0) as minimum operating-system and subsystem version.
    LINKER:--subsystem,windows:6.0
    LINKER:--major-os-version,6 LINKER:--minor-os-version,0
    # DllCharacteristics 0x8160: high-entropy ASLR, dynamic base, NX, terminal-server aware.
    LINKER:--high-entropy-va LINKER:--dynamicbase LINKER:--nxcompat LINKER:--tsaware
    # Main thread: 1 MiB reserved, 4 KiB committed.
    "SHELL:-Xlinker --stack -Xlinker 1048576,4096"
    # The linker map beside the executable: what each library and object contributes to its size.
    "LINKER:-Map=$<TARGET_FILE_DIR:${target}>/${target}.map"
    # No symbol table or debug sections (the static runtime libraries bring theirs) in what ships.
    LINKER:--gc-sections
    -s)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND sh ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/clear-stripped-flags.sh $<TARGET_FILE:${target}>
    # Last: the checksum the linker wrote no longer matches the edited header.
    COMMAND sh ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/update-pe-checksum.sh $<TARGET_FILE:${target}>
    VERBATIM)
endfunction()
