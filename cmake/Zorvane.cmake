include_guard(GLOBAL)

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
  zorvane_use_precompiled_header(wallet_client_${name} CORE)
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
  zorvane_use_precompiled_header(${target} GUI)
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

# The Qt and QCoro headers most sources include, compiled once into two
# precompiled headers that the libraries and test objects reuse: one of
# Qt Core, Network and QCoro for the client library, the platform library
# and their tests, one with Qt Gui, Qml and Quick too for the app modules and
# the tests that load them. A header is made with only the definitions that
# every user has (Qt Core's, the project's): a user may define more, as long
# as the header does not test them, which is why QtTest's headers (they test
# the test folder's definitions) stay out. GCC says so (-Winvalid-pch) when
# it cannot use a header.
set(ZORVANE_PCH_CORE_HEADERS
  <QtCore/QObject> <QtCore/QString> <QtCore/QStringList> <QtCore/QList>
  <QtCore/QHash> <QtCore/QSet> <QtCore/QVariant> <QtCore/QPointer>
  <QtCore/QRegularExpression> <QtCore/QJsonObject> <QtCore/QJsonArray>
  <QtCore/QJsonDocument> <QtCore/QJsonValue> <QtCore/QDateTime>
  <QtCore/QTimeZone> <QtCore/QTimer> <QtCore/QUrl> <QtCore/QUrlQuery>
  <QtCore/QDebug> <QtCore/QDir> <QtCore/QFile> <QtCore/QFileInfo>
  <QtCore/QStandardPaths> <QtCore/QTemporaryDir> <QtCore/QUuid>
  <QtCore/QCoreApplication> <QtCore/QMetaType> <QtCore/QLocale>
  <QtNetwork/QNetworkAccessManager> <QtNetwork/QNetworkReply>
  <QtNetwork/QNetworkRequest>
  <QCoroTask> <QCoroSignal> <QCoroNetworkReply>)
set(ZORVANE_PCH_GUI_HEADERS
  <QtGui/QGuiApplication> <QtGui/QColor> <QtGui/QImage> <QtGui/QFont>
  <QtQml/QQmlEngine> <QtQml/QQmlComponent> <QtQml/qqmlregistration.h>
  <QtQuick/QQuickItem> <QtQuick/QQuickWindow> <QCoroQmlTask>)
option(ZORVANE_PRECOMPILED_HEADERS "Compile the common headers once" ON)

set(ZORVANE_PCH_CORE_INCLUDES Qt6::Network QCoro6::Core QCoro6::Network)
set(ZORVANE_PCH_GUI_INCLUDES Qt6::Network Qt6::Gui Qt6::Qml Qt6::Quick QCoro6::Core QCoro6::Network QCoro6::Qml)

function(_zorvane_pch_target target headers include_from)
  set(stub "${CMAKE_BINARY_DIR}/${target}.cpp")
  file(CONFIGURE OUTPUT "${stub}" CONTENT "// a precompiled header\n")
  add_library(${target} OBJECT "${stub}")
  # Qt Core gives the definitions that every user has; the other modules
  # only their include folders, so that no user lacks a definition.
  target_link_libraries(${target} PRIVATE Qt6::Core)
  foreach(dep IN LISTS include_from)
    target_include_directories(${target} SYSTEM PRIVATE "$<TARGET_PROPERTY:${dep},INTERFACE_INCLUDE_DIRECTORIES>")
  endforeach()
  target_precompile_headers(${target} PRIVATE ${headers})
  set_target_properties(${target} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
endfunction()

# Makes the targets that hold the precompiled headers. Called once from the
# top-level CMakeLists.txt, before any library.
function(zorvane_precompiled_header_targets)
  if(NOT ZORVANE_PRECOMPILED_HEADERS)
    return()
  endif()
  set(core ${ZORVANE_PCH_CORE_HEADERS})
  set(gui ${ZORVANE_PCH_CORE_HEADERS} ${ZORVANE_PCH_GUI_HEADERS})
  _zorvane_pch_target(zorvane_pch_core "${core}" "${ZORVANE_PCH_CORE_INCLUDES}")
  _zorvane_pch_target(zorvane_pch_gui "${gui}" "${ZORVANE_PCH_GUI_INCLUDES}")
  # The test objects' headers end with the renaming of QTEST_MAIN's main():
  # GCC uses a precompiled header only when it is the first thing included.
  set(entry "${CMAKE_SOURCE_DIR}/tests/support/test_entry.h")
  _zorvane_pch_target(zorvane_pch_core_test "${core};${entry}" "${ZORVANE_PCH_CORE_INCLUDES}")
  _zorvane_pch_target(zorvane_pch_gui_test "${gui};${entry}" "${ZORVANE_PCH_GUI_INCLUDES}")
endfunction()

# Lets a target's sources use a precompiled header: CORE (Qt Core, Network,
# QCoro) or GUI (those and Qt Gui, Qml, Quick); CORE_TEST and GUI_TEST for
# the test objects. The target also gets the headers' include folders, so
# that it still compiles where GCC falls back on the text.
function(zorvane_use_precompiled_header target kind)
  string(TOLOWER "${kind}" kind)
  if(NOT TARGET zorvane_pch_${kind})
    return()
  endif()
  target_precompile_headers(${target} REUSE_FROM zorvane_pch_${kind})
  if(kind MATCHES "^gui")
    set(deps ${ZORVANE_PCH_GUI_INCLUDES})
  else()
    set(deps ${ZORVANE_PCH_CORE_INCLUDES})
  endif()
  foreach(dep IN LISTS deps)
    target_include_directories(${target} SYSTEM PRIVATE "$<TARGET_PROPERTY:${dep},INTERFACE_INCLUDE_DIRECTORIES>")
  endforeach()
endfunction()

# A Qt Test class registered with ctest. Tests run with the offscreen
# platform and the software scene graph. MODULES names app module folders
# (theme, shell, ...): the test links their static libraries and imports their
# QML plugins, so it can load their QML without the whole app library.
#
# The test classes of one folder share one executable, tests_<folder path>
# (tests/app/payments -> tests_app_payments): each test's QTEST_MAIN source
# becomes an object library named after the test (so target_* calls on the
# test's name keep working), its other sources (fixtures, helpers) are built
# once for the folder, and the executable links the union of the folder's
# LIBS and MODULES. ctest still lists every test by its name:
#   tests_app_payments <test name> [QTest arguments]
# A test whose sources hold no QTEST_MAIN (a main of its own) stays an
# executable of its own.
function(zorvane_add_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;MODULES" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  set(module_libs)
  foreach(module IN LISTS ARG_MODULES)
    list(APPEND module_libs zorvane_${module} zorvane_${module}plugin)
  endforeach()

  set(entry_sources)
  set(shared_sources)
  foreach(source IN LISTS ARG_SOURCES)
    get_filename_component(path "${source}" ABSOLUTE)
    set(is_entry FALSE)
    if(path MATCHES "\\.(cpp|cc|cxx)$" AND EXISTS "${path}")
      file(STRINGS "${path}" entry_lines REGEX "^[ \t]*QTEST_(APPLESS_|GUILESS_)?MAIN[ \t]*\\(")
      if(entry_lines)
        set(is_entry TRUE)
      endif()
    endif()
    if(is_entry)
      list(APPEND entry_sources "${path}")
    else()
      list(APPEND shared_sources "${path}")
    endif()
  endforeach()

  if(NOT entry_sources)
    _zorvane_add_test_executable(${name} "${ARG_SOURCES}" "${ARG_LIBS}" "${ARG_MODULES}")
    _add_test(NAME ${name} COMMAND ${name})
  else()
    _zorvane_test_group(group)
    add_library(${name} OBJECT ${entry_sources})
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS} ${module_libs})
    target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}/src" "${CMAKE_SOURCE_DIR}/tests")
    # QTEST_MAIN's main() becomes this test's entry in the folder's
    # executable, registered under its source file's name (a definition per
    # test would keep the test objects from sharing a precompiled header).
    foreach(entry IN LISTS entry_sources)
      get_filename_component(entry_file "${entry}" NAME)
      set_property(DIRECTORY APPEND PROPERTY ZORVANE_GROUP_ENTRIES "${name}=${entry_file}")
    endforeach()
    if(ARG_MODULES)
      zorvane_use_precompiled_header(${name} GUI_TEST)
    else()
      zorvane_use_precompiled_header(${name} CORE_TEST)
    endif()
    if(NOT ZORVANE_PRECOMPILED_HEADERS)
      target_compile_options(${name} PRIVATE -include "${CMAKE_SOURCE_DIR}/tests/support/test_entry.h")
    endif()
    # Its moc file is empty (the test includes its own .moc; fixture
    # headers are moc'ed once for the folder): loading the header would be
    # the whole cost of compiling it.
    set_source_files_properties("${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp"
      TARGET_DIRECTORY ${name} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)

    set_property(GLOBAL PROPERTY ZORVANE_TEST_GROUP_OF_${name} ${group})
    set_property(DIRECTORY APPEND PROPERTY ZORVANE_GROUP_TESTS ${name})
    set_property(DIRECTORY APPEND PROPERTY ZORVANE_GROUP_LIBS ${ARG_LIBS})
    set_property(DIRECTORY APPEND PROPERTY ZORVANE_GROUP_MODULES ${ARG_MODULES})
    if(ARG_MODULES)
      set_property(DIRECTORY PROPERTY ZORVANE_GROUP_GUI TRUE)
    endif()
    set_property(DIRECTORY APPEND PROPERTY ZORVANE_GROUP_SOURCES ${shared_sources})
    get_property(scheduled DIRECTORY PROPERTY ZORVANE_GROUP_SCHEDULED)
    if(NOT scheduled)
      set_property(DIRECTORY PROPERTY ZORVANE_GROUP_SCHEDULED TRUE)
      cmake_language(DEFER CALL _zorvane_finish_test_group)
    endif()
    _add_test(NAME ${name} COMMAND ${group} ${name})
  endif()
  # The label is the area: app, client, platform, sandbox, support, ...
  file(RELATIVE_PATH area "${CMAKE_SOURCE_DIR}/tests" "${CMAKE_CURRENT_SOURCE_DIR}")
  string(REGEX REPLACE "/.*" "" area "${area}")
  if(area STREQUAL "")
    set(area support)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS ${area}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software;ZORVANE_TEST_OUTPUT=${CMAKE_BINARY_DIR}/test-output")
endfunction()

# The name of the current folder's test executable.
function(_zorvane_test_group out)
  file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}/tests" "${CMAKE_CURRENT_SOURCE_DIR}")
  if(rel STREQUAL "")
    set(rel support)
  endif()
  string(MAKE_C_IDENTIFIER "tests_${rel}" group)
  set(${out} ${group} PARENT_SCOPE)
endfunction()

# A file that imports the static QML plugins of the given module folders.
function(_zorvane_qml_imports out name modules)
  set(imports "#include <QtQml/qqmlextensionplugin.h>\n")
  foreach(module IN LISTS modules)
    get_target_property(plugin_class zorvane_${module} ZORVANE_PLUGIN_CLASS)
    string(APPEND imports "Q_IMPORT_QML_PLUGIN(${plugin_class})\n")
  endforeach()
  set(import_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_qml_imports.cpp")
  file(CONFIGURE OUTPUT "${import_file}" CONTENT "${imports}")
  set(${out} "${import_file}" PARENT_SCOPE)
endfunction()

function(_zorvane_add_test_executable name sources libs modules)
  set(extra)
  foreach(module IN LISTS modules)
    list(APPEND extra zorvane_${module} zorvane_${module}plugin)
  endforeach()
  if(modules)
    _zorvane_qml_imports(import_file ${name} "${modules}")
    list(APPEND sources "${import_file}")
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE Qt6::Test ${libs} ${extra})
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}/src" "${CMAKE_SOURCE_DIR}/tests")
  set_target_properties(${name} PROPERTIES BUILD_RPATH "${ZORVANE_DATA_DIR}")
endfunction()

# A timing program outside `all`, linking app modules the way a test does.
function(zorvane_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;MODULES" ${ARGN})
  _zorvane_add_test_executable(${name} "${ARG_SOURCES}" "${ARG_LIBS}" "${ARG_MODULES}")
  set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL TRUE)
endfunction()

# Run at the end of a test folder: its one executable, with every test's
# object library, the folder's shared sources once, one QML imports file
# for the union of the modules, and the real main() that picks the class.
function(_zorvane_finish_test_group)
  _zorvane_test_group(group)
  get_property(tests DIRECTORY PROPERTY ZORVANE_GROUP_TESTS)
  get_property(libs DIRECTORY PROPERTY ZORVANE_GROUP_LIBS)
  get_property(modules DIRECTORY PROPERTY ZORVANE_GROUP_MODULES)
  get_property(sources DIRECTORY PROPERTY ZORVANE_GROUP_SOURCES)
  list(REMOVE_DUPLICATES libs)
  list(REMOVE_DUPLICATES modules)
  list(REMOVE_DUPLICATES sources)
  # The table of test names and the source files whose main() they run.
  get_property(entries DIRECTORY PROPERTY ZORVANE_GROUP_ENTRIES)
  set(table "// Generated: the test classes of ${group} and their sources.\n")
  string(APPEND table "namespace zorvane::testing {\nextern const char *const testSources[][2] = {\n")
  set(seen)
  foreach(entry IN LISTS entries)
    string(REPLACE "=" ";" pair "${entry}")
    list(GET pair 0 test)
    list(GET pair 1 file)
    if(file IN_LIST seen)
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}: two tests hold a QTEST_MAIN in a file named ${file}")
    endif()
    list(APPEND seen "${file}")
    string(APPEND table "    {\"${test}\", \"${file}\"},\n")
  endforeach()
  string(APPEND table "    {nullptr, nullptr},\n};\n}\n")
  set(table_file "${CMAKE_CURRENT_BINARY_DIR}/${group}_classes.cpp")
  file(CONFIGURE OUTPUT "${table_file}" CONTENT "${table}")
  list(APPEND sources "${table_file}")
  _zorvane_add_test_executable(${group} "${sources}" "${libs}" "${modules}")
  target_link_libraries(${group} PRIVATE ${tests} zorvane_test_main)
  get_property(gui DIRECTORY PROPERTY ZORVANE_GROUP_GUI)
  if(gui)
    zorvane_use_precompiled_header(${group} GUI)
  else()
    zorvane_use_precompiled_header(${group} CORE)
  endif()
endfunction()

# A second ctest entry for a grouped test (add_test(NAME other COMMAND
# tst_name ...), for example the same class under another time zone) runs
# the folder's executable with the class's name.
function(add_test)
  set(args ${ARGV})
  list(FIND args COMMAND at)
  if(ARGV0 STREQUAL "NAME" AND at GREATER 0)
    math(EXPR program_at "${at} + 1")
    list(LENGTH args count)
    if(program_at LESS count)
      list(GET args ${program_at} program)
      get_property(group GLOBAL PROPERTY ZORVANE_TEST_GROUP_OF_${program})
      if(group)
        list(INSERT args ${program_at} ${group})
      endif()
    endif()
  endif()
  _add_test(${args})
endfunction()
