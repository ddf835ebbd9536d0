# Shared build helpers.

# Automoc under Ninja reruns only when a file it depended on last time
# changes (the headers it read and the folder's CMake input files), so a
# header added to a globbed folder would never be mocced. The target's list
# of sources, rewritten only when it changes, becomes such an input.
function(zorvane_automoc_sees_new_files target)
  list(JOIN ARGN "\n" source_list)
  set(source_list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt")
  file(CONFIGURE OUTPUT "${source_list_file}" CONTENT "${source_list}\n")
  configure_file("${source_list_file}" "${source_list_file}.seen" COPYONLY)
endfunction()

# A part of the wallet client library: every source in src/client/<name>/
# becomes the static library wallet_client_<name>. wallet_client gathers them.
function(zorvane_client_part name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.h")
  if(NOT sources)
    # A part not written yet: an empty library, so that its dependents link.
    set(stub "${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp")
    file(CONFIGURE OUTPUT "${stub}" CONTENT "// no sources yet\n")
    set(sources "${stub}")
  endif()
  add_library(wallet_client_${name} STATIC ${sources})
  zorvane_automoc_sees_new_files(wallet_client_${name} ${sources})
  target_include_directories(wallet_client_${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
  target_link_libraries(wallet_client_${name} PUBLIC
    Qt6::Core Qt6::Network QCoro6::Core QCoro6::Network zorvane_platform ${ARG_DEPENDS})
  set_property(GLOBAL APPEND PROPERTY ZORVANE_CLIENT_PARTS wallet_client_${name})
endfunction()

# One QML module of the app: src/app/<folder>/ becomes the static library
# zorvane_<folder> with URI Zorvane.<Uri>. Its C++ sources and QML files are
# found by glob; the app links the module and imports its plugin.
# A module registers its screens by holding their <Screen>.qml files. A module
# with state holders defines `void zorvaneProvideHolders_<folder>(WalletApp &)`
# in <folder>_holders.cpp; the app calls it when the application object is
# made (see zorvaneProvideModuleHolders).
function(zorvane_app_module folder uri)
  cmake_parse_arguments(ARG "" "" "DEPENDS;RESOURCES" ${ARGN})
  file(GLOB_RECURSE cpp CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  file(GLOB_RECURSE qml RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/*.qml")
  set(target zorvane_${folder})
  string(REPLACE "." "/" uri_path "${uri}")
  # QML is compiled ahead of time only for release builds; debug builds and
  # the tests compile it when it loads, which saves most of a clean build.
  set(cachegen)
  if(NOT CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
    set(cachegen NO_CACHEGEN)
  endif()
  qt_add_library(${target} STATIC)
  qt_add_qml_module(${target}
    URI Zorvane.${uri}
    ${cachegen}
    VERSION 1.0
    RESOURCE_PREFIX /qt/qml
    OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/qml/Zorvane/${uri_path}"
    SOURCES ${cpp}
    QML_FILES ${qml}
    RESOURCES ${ARG_RESOURCES}
)
  zorvane_automoc_sees_new_files(${target} ${cpp})
  target_include_directories(${target} PUBLIC "${CMAKE_SOURCE_DIR}/src" "${CMAKE_SOURCE_DIR}/src/app")
  target_link_libraries(${target} PUBLIC
    Qt6::Core Qt6::Gui Qt6::Qml Qt6::Quick Qt6::QuickControls2
    QCoro6::Core QCoro6::Qml wallet_client zorvane_platform ${ARG_DEPENDS})
  set_property(GLOBAL APPEND PROPERTY ZORVANE_APP_MODULES ${target})
  if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}_holders.cpp")
    set_property(GLOBAL APPEND PROPERTY ZORVANE_APP_HOLDER_MODULES ${folder})
  endif()
  string(REPLACE "." "_" plugin_class "Zorvane.${uri}")
  set_property(GLOBAL APPEND PROPERTY ZORVANE_APP_PLUGIN_CLASSES "${plugin_class}Plugin")
  set_target_properties(${target} PROPERTIES ZORVANE_PLUGIN_CLASS "${plugin_class}Plugin")
endfunction()

# A Qt Test executable registered with ctest. Tests run with the offscreen
# platform and the software scene graph. MODULES names app module folders
# (theme, shell, ...): the test links their static libraries and imports their
# QML plugins, so it can load their QML without the whole app library.
function(zorvane_add_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;MODULES" ${ARGN})
  set(extra)
  if(ARG_MODULES)
    set(imports "#include <QtQml/qqmlextensionplugin.h>\n")
    foreach(module IN LISTS ARG_MODULES)
      list(APPEND extra zorvane_${module} zorvane_${module}plugin)
      get_target_property(plugin_class zorvane_${module} ZORVANE_PLUGIN_CLASS)
      string(APPEND imports "Q_IMPORT_QML_PLUGIN(${plugin_class})\n")
    endforeach()
    set(import_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_qml_imports.cpp")
    file(CONFIGURE OUTPUT "${import_file}" CONTENT "${imports}")
    list(APPEND ARG_SOURCES "${import_file}")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS} ${extra})
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}/src" "${CMAKE_SOURCE_DIR}/tests")
  set_target_properties(${name} PROPERTIES BUILD_RPATH "${ZORVANE_DATA_DIR}")
  add_test(NAME ${name} COMMAND ${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software;ZORVANE_TEST_OUTPUT=${CMAKE_BINARY_DIR}/test-output")
endfunction()
