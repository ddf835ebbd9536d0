# The platform library's own sources for one target system: every .cpp/.h
# of this folder, less the stores of the other systems (the Linux keychain
# store needs QtKeychain, which a Windows build has not). The Windows
# stores live in windows/ and are added by the library itself.
function(zorvane_platform_sources out folder windows)
  if(CMAKE_SCRIPT_MODE_FILE)
    file(GLOB sources "${folder}/*.cpp" "${folder}/*.h")
  else()
    file(GLOB sources CONFIGURE_DEPENDS "${folder}/*.cpp" "${folder}/*.h")
  endif()
  if(windows)
    list(FILTER sources EXCLUDE REGEX "/keychain_secure_store\\.(cpp|h)$")
  endif()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()
