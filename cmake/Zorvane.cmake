include_guard(GLOBAL)

# Shared build helpers.

# Qt's QML module functions copy every QML file into the build folder while
# CMake configures, each by starting `cmake -E copy_if_different`: some 800
# processes, two thirds of a configure. That one form is done here in
# process; every other call goes to CMake's own command unchanged (each
# argument as given, and the variables it names set in the caller's scope).
function(execute_process)
  if(ARGC EQUAL 6 AND "${ARGV0}" STREQUAL "COMMAND" AND "${ARGV1}" STREQUAL "${CMAKE_COMMAND}"
      AND "${ARGV2}" STREQUAL "-E" AND "${ARGV3}" STREQUAL "copy_if_different" AND EXISTS "${ARGV4}"
      AND NOT IS_DIRECTORY "${ARGV4}" AND NOT IS_DIRECTORY "${ARGV5}")
    file(COPY_FILE "${ARGV4}" "${ARGV5}" ONLY_IF_DIFFERENT)
    return()
  endif()
  set(call "_execute_process(")
  set(results)
  set(names_result FALSE)
  math(EXPR last "${ARGC} - 1")
  foreach(i RANGE ${last})
    string(APPEND call " [==[${ARGV${i}}]==]")
    if(names_result)
      list(APPEND results "${ARGV${i}}")
      set(names_result FALSE)
    elseif("${ARGV${i}}" MATCHES "^(RESULT_VARIABLE|RESULTS_VARIABLE|OUTPUT_VARIABLE|ERROR_VARIABLE)$")
      set(names_result TRUE)
    endif()
  endforeach()
  cmake_language(EVAL CODE "${call})")
  foreach(result IN LISTS results)
    set(${result} "${${result}}" PARENT_SCOPE)
  endforeach()
endfunction()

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

# The app's include root. The wallet client library's private headers (the
# HTTP client's own part and the operations' send path, its session store,
# its transport and the journal's storage: what sends, holds the bearer or
# sends with it) are not on the app's include path (a public read
# goes through PublicReader): the app's modules, the app and the
# libraries they link see `${ZORVANE_PUBLIC_INCLUDE_DIR}`, which holds the
# client's other headers and the app's, the engine's and the platform's
# folders, never src/ itself. The client's own parts and the tests read src/.
# scripts/check-include-wall.py checks it on the build's compile commands.
set(ZORVANE_CLIENT_PRIVATE_HEADERS core/session_store.h core/http_transport.h core/http_client_private.h
  wallet/wallet_send_path.h intents/secure_financial_intent_storage.h intents/financial_intent_journal_internal.h)
function(zorvane_make_public_include_root)
  set(root "${CMAKE_BINARY_DIR}/include")
  file(REMOVE_RECURSE "${root}")
  file(MAKE_DIRECTORY "${root}/client")
  foreach(folder IN ITEMS app engine platform)
    file(CREATE_LINK "${CMAKE_SOURCE_DIR}/src/${folder}" "${root}/${folder}" SYMBOLIC)
  endforeach()
  file(GLOB_RECURSE headers RELATIVE "${CMAKE_SOURCE_DIR}/src/client" CONFIGURE_DEPENDS
    "${CMAKE_SOURCE_DIR}/src/client/*.h")
  foreach(header IN LISTS headers)
    if(NOT header IN_LIST ZORVANE_CLIENT_PRIVATE_HEADERS)
      get_filename_component(folder "${root}/client/${header}" DIRECTORY)
      file(MAKE_DIRECTORY "${folder}")
      file(CREATE_LINK "${CMAKE_SOURCE_DIR}/src/client/${header}" "${root}/client/${header}" SYMBOLIC)
    endif()
  endforeach()
  set(ZORVANE_PUBLIC_INCLUDE_DIR "${root}" PARENT_SCOPE)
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
  target_include_directories(wallet_client_${name} PRIVATE "${CMAKE_SOURCE_DIR}/src"
    INTERFACE "${ZORVANE_PUBLIC_INCLUDE_DIR}")
  target_link_libraries(wallet_client_${name} PUBLIC
    Qt6::Core Qt6::Network QCoro6::Core QCoro6::Network zorvane_platform ${ARG_DEPENDS})
  set_property(GLOBAL APPEND PROPERTY ZORVANE_CLIENT_PARTS wallet_client_${name})
endfunction()

# The app modules that the sanitizers' walk of the screens (tst_sandbox_screens:
# sign-in, home, a transfer and its receipt, the history, contacts and
# security) runs, and what their pages import: the only ones instrumented
# in a sanitizer build. The others' code runs there only to register itself.
set(ZORVANE_SANITIZED_APP_MODULES
  shell widgets theme auth signin home wallet accounts transfers receipts history
  contacts security settings scanner support)

# Adds every folder below the current one that holds a CMakeLists.txt: a
# module, or a group of modules whose own CMakeLists.txt calls this again.
function(zorvane_add_subfolders)
  file(GLOB dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*")
  foreach(dir IN LISTS dirs)
    if(IS_DIRECTORY "${dir}" AND EXISTS "${dir}/CMakeLists.txt")
      add_subdirectory("${dir}")
    endif()
  endforeach()
endfunction()

# One QML module of the app: src/app/<group>/<folder>/ becomes the static library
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
  # A module's entries in the workspaces' menus: the file it holds, read
  # from its resources (src/app/foundation/shell/workspace_entries.h).
  file(GLOB entries RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/workspace_entries.json")
  list(APPEND ARG_RESOURCES ${entries})
  set(target zorvane_${folder})
  string(REPLACE "." "/" uri_path "${uri}")
  set(uninstrumented OFF)
  if(ZORVANE_SANITIZE AND NOT folder IN_LIST ZORVANE_SANITIZED_APP_MODULES)
    set(uninstrumented ON)
  endif()
  # QML is compiled ahead of time only for release builds; debug builds and
  # the tests compile it when it loads, which saves most of a clean build.
  set(cachegen)
  if(NOT CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
    set(cachegen NO_CACHEGEN)
  endif()
  qt_add_library(${target} STATIC)
  set_target_properties(${target} PROPERTIES ZORVANE_UNINSTRUMENTED ${uninstrumented})
  # The module's plugin class is one more source of the module's own library
  # (compiled in its batches against the precompiled header) rather than a
  # library of its own whose one source reads Qt Qml's headers alone.
  qt_add_qml_module(${target}
    URI Zorvane.${uri}
    PLUGIN_TARGET ${target}
    ${cachegen}
    VERSION 1.0
    RESOURCE_PREFIX /qt/qml
    OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/qml/Zorvane/${uri_path}"
    SOURCES ${cpp}
    QML_FILES ${qml}
    RESOURCES ${ARG_RESOURCES}
)
  # What qt_add_plugin gives a static plugin library of its own: moc then
  # writes the plugin's static entry point, which Q_IMPORT_QML_PLUGIN calls.
  # (Only Qt's qplugin.h reads it, which the precompiled header leaves out.)
  target_compile_definitions(${target} PRIVATE QT_STATICPLUGIN)
  zorvane_use_precompiled_header(${target} GUI)
  # (The plugin's source is listed too, so that a build folder from before
  # the plugin joined the module moc's it.)
  get_target_property(module_sources ${target} SOURCES)
  list(FILTER module_sources INCLUDE REGEX "Plugin\\.cpp$")
  zorvane_automoc_sees_new_files(${target} ${cpp} ${module_sources})
  _zorvane_lighten_qml_module_parts(${target})
  if(uninstrumented)
    get_directory_property(made BUILDSYSTEM_TARGETS)
    foreach(part IN LISTS made)
      if(part MATCHES "^${target}_")
        set_target_properties(${part} PROPERTIES ZORVANE_UNINSTRUMENTED ON)
      endif()
    endforeach()
  endif()
  target_include_directories(${target} PUBLIC "${ZORVANE_PUBLIC_INCLUDE_DIR}" "${CMAKE_SOURCE_DIR}/src/app")
  target_link_libraries(${target} PUBLIC
    Qt6::Core Qt6::Gui Qt6::Qml Qt6::Quick Qt6::QuickControls2
    QCoro6::Core QCoro6::Qml wallet_client zorvane_platform ${ARG_DEPENDS})
  set_property(GLOBAL APPEND PROPERTY ZORVANE_APP_MODULES ${target})
  if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}_holders.cpp")
    set_property(GLOBAL APPEND PROPERTY ZORVANE_APP_HOLDER_MODULES ${folder})
  endif()
  # What the shell looks for in the module, for the index of the linked
  # modules (_zorvane_module_index): its screens and whether it declares
  # workspace entries.
  set(screens)
  foreach(file IN LISTS qml)
    if(file MATCHES "^[A-Za-z0-9_]+Screen\\.qml$")
      string(REGEX REPLACE "\\.qml$" "" screen "${file}")
      list(APPEND screens ${screen})
    endif()
  endforeach()
  set(has_entries false)
  if(entries)
    set(has_entries true)
  endif()
  set_property(TARGET ${target} PROPERTY ZORVANE_MODULE_FOLDER "${uri_path}")
  set_property(TARGET ${target} PROPERTY ZORVANE_MODULE_SCREENS "${screens}")
  set_property(TARGET ${target} PROPERTY ZORVANE_MODULE_ENTRIES ${has_entries})
  set_property(TARGET ${target} PROPERTY ZORVANE_MODULE_DEPENDS "${ARG_DEPENDS}")
  string(REPLACE "." "_" plugin_class "Zorvane.${uri}")
  set_property(GLOBAL APPEND PROPERTY ZORVANE_APP_PLUGIN_CLASSES "${plugin_class}Plugin")
  set_target_properties(${target} PROPERTIES ZORVANE_PLUGIN_CLASS "${plugin_class}Plugin")
endfunction()

# The object libraries Qt makes beside a QML module, made cheap: every
# compiler run that reads Qt Core's headers costs several CPU-seconds.
# - <module>_init holds one Q_IMPORT_PLUGIN line for whoever links the
#   plugin; the app (app_qml_plugins.cpp) and every test or benchmark that
#   links a module (_zorvane_qml_imports) import each plugin by name
#   already, so it compiles an empty file instead.
# - <module>_resources_<n> hold what rcc wrote, which nothing moc'es.
function(_zorvane_lighten_qml_module_parts target)
  set(plugin_init ${target}_init)
  if(TARGET ${plugin_init})
    set(empty "${CMAKE_BINARY_DIR}/zorvane_imported_by_name.cpp")
    if(NOT EXISTS "${empty}")
      file(CONFIGURE OUTPUT "${empty}"
        CONTENT "// The static QML plugins are imported by name (Q_IMPORT_QML_PLUGIN) where they are linked.\n")
    endif()
    set_target_properties(${plugin_init} PROPERTIES SOURCES "${empty}" AUTOMOC OFF AUTOUIC OFF UNITY_BUILD OFF)
  endif()
  get_directory_property(made BUILDSYSTEM_TARGETS)
  foreach(part IN LISTS made)
    if(part MATCHES "^${target}_resources_[0-9]+$")
      set_target_properties(${part} PROPERTIES AUTOMOC OFF AUTOUIC OFF)
    endif()
  endforeach()
endfunction()

# The Qt and QCoro headers most sources include, compiled once into two
# precompiled headers that the libraries and test objects reuse: one of
# Qt Core, Network and QCoro for the client library, the platform library
# and their tests, one with Qt Gui, Qml and Quick too for the app modules and
# the tests that load them. A header is made with only the definitions that
# every user has (Qt Core's, the project's): a user may define more, as long
# as the header does not test them, which is why QtTest's headers (they test
# the test folder's definitions) stay out, but for the tests that load QML,
# whose definitions they read are all the same. GCC says so (-Winvalid-pch)
# when it cannot use a header.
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
set(ZORVANE_PCH_GUI_TEST_HEADERS <QtTest/QTest> <QtTest/QSignalSpy>)
option(ZORVANE_PRECOMPILED_HEADERS "Compile the common headers once" ON)

set(ZORVANE_PCH_CORE_INCLUDES Qt6::Network QCoro6::Core QCoro6::Network)
# The sandbox service's own (zorvane_sandbox_precompiled_header_target):
# Qt Core's and Network's headers of the client's header, Qt Sql and Qt
# HTTP Server, and no QCoro, which it does not use.
set(ZORVANE_PCH_SANDBOX_HEADERS ${ZORVANE_PCH_CORE_HEADERS}
  <QtCore/QRandomGenerator> <QtCore/QCryptographicHash> <QtNetwork/QTcpServer>
  <QtSql/QSqlDatabase> <QtSql/QSqlQuery> <QtHttpServer/QAbstractHttpServer>)
list(FILTER ZORVANE_PCH_SANDBOX_HEADERS EXCLUDE REGEX "^<QCoro")
set(ZORVANE_PCH_SANDBOX_INCLUDES Qt6::Network Qt6::Sql Qt6::HttpServer Qt6::WebSockets)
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
  if(ZORVANE_PCH_CHECKSUMS)
    set_target_properties(${target} PROPERTIES
      CXX_COMPILER_LAUNCHER "${CMAKE_SOURCE_DIR}/cmake/pch_checksum.sh;${CMAKE_CXX_COMPILER_LAUNCHER}")
  endif()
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
  # The tests that load QML (every user of this header) all have Qt Gui's
  # and Qt Network's definitions, the only ones QTest's headers read: made
  # with them, the header holds QTest too: reading it cost every batch some
  # 1.3 CPU-seconds, the larger header costs each user 0.6 more to load.
  _zorvane_pch_target(zorvane_pch_gui_test "${gui};${ZORVANE_PCH_GUI_TEST_HEADERS};${entry}"
    "${ZORVANE_PCH_GUI_INCLUDES};Qt6::Test")
  target_compile_definitions(zorvane_pch_gui_test PRIVATE QT_GUI_LIB QT_NETWORK_LIB QT_TESTLIB_LIB)
  # Under the sanitizers the app modules' header comes twice: the plain one,
  # under its usual name (so that its command and what uses it are the plain
  # build's), for the modules left uninstrumented, and an instrumented one.
  if(ZORVANE_SANITIZE)
    set_target_properties(zorvane_pch_gui PROPERTIES ZORVANE_UNINSTRUMENTED ON)
    _zorvane_pch_target(zorvane_pch_gui_sanitized "${gui}" "${ZORVANE_PCH_GUI_INCLUDES}")
  endif()
endfunction()

# The sandbox service's header, made where Qt Sql and Qt HTTP Server are
# found (src/sandbox).
function(zorvane_sandbox_precompiled_header_target)
  if(ZORVANE_PRECOMPILED_HEADERS)
    _zorvane_pch_target(zorvane_pch_sandbox "${ZORVANE_PCH_SANDBOX_HEADERS}" "${ZORVANE_PCH_SANDBOX_INCLUDES}")
    # Qt HTTP Server's headers read the marker of Qt WebSockets, which it
    # hands to everyone who links it.
    target_compile_definitions(zorvane_pch_sandbox PRIVATE QT_WEBSOCKETS_LIB)
  endif()
endfunction()

# Lets a target's sources use a precompiled header: CORE (Qt Core, Network,
# QCoro) or GUI (those and Qt Gui, Qml, Quick); CORE_TEST and GUI_TEST for
# the test objects; SANDBOX for the sandbox service. The target also gets the headers' include folders, so
# that it still compiles where GCC falls back on the text.
function(zorvane_use_precompiled_header target kind)
  string(TOLOWER "${kind}" kind)
  if(kind STREQUAL "gui" AND TARGET zorvane_pch_gui_sanitized)
    get_target_property(plain ${target} ZORVANE_UNINSTRUMENTED)
    if(NOT plain)
      set(kind gui_sanitized)
    endif()
  endif()
  if(NOT TARGET zorvane_pch_${kind})
    return()
  endif()
  target_precompile_headers(${target} REUSE_FROM zorvane_pch_${kind})
  if(kind MATCHES "^gui")
    set(deps ${ZORVANE_PCH_GUI_INCLUDES})
  elseif(kind STREQUAL "sandbox")
    set(deps ${ZORVANE_PCH_SANDBOX_INCLUDES})
  else()
    set(deps ${ZORVANE_PCH_CORE_INCLUDES})
  endif()
  foreach(dep IN LISTS deps)
    target_include_directories(${target} SYSTEM PRIVATE "$<TARGET_PROPERTY:${dep},INTERFACE_INCLUDE_DIRECTORIES>")
  endforeach()
  # A target compiled one source a run whose headers declare nothing for
  # moc has an empty moc file: loading the header would be the whole cost
  # of compiling it. (A batched target compiles its moc file in a batch.)
  get_target_property(automoc ${target} AUTOMOC)
  get_target_property(unity ${target} UNITY_BUILD)
  if(automoc AND NOT unity)
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(paths)
    foreach(source IN LISTS sources)
      if(source MATCHES "\\$<")
        continue()
      endif()
      get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${source_dir}")
      # What a source declares for moc it includes itself (its .moc file).
      if(path MATCHES "^(.*)\\.(cpp|cc|cxx)$")
        list(APPEND paths "${CMAKE_MATCH_1}.h" "${CMAKE_MATCH_1}.hpp")
      elseif(path MATCHES "\\.(h|hpp)$")
        list(APPEND paths "${path}")
      endif()
    endforeach()
    _zorvane_sources_need_moc(need_moc ${paths})
    if(NOT need_moc)
      get_target_property(binary_dir ${target} BINARY_DIR)
      set_source_files_properties("${binary_dir}/${target}_autogen/mocs_compilation.cpp"
        TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endif()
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
#
# A library can gather the tests that link it into an executable of their
# own in the folder, tests_<folder path>_<name>, by its ZORVANE_TEST_GROUP
# property (GROUP <name> does the same for one test), and name a macro of
# its own that defines a test's main() by its ZORVANE_TEST_MAIN_MACRO
# property: tests/sandbox's screens walks link the app's shared library,
# which must never meet the modules' static libraries in one executable,
# and start with ZORVANE_SANDBOX_SCREENS_MAIN.
function(zorvane_add_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT;GROUP" "SOURCES;LIBS;MODULES" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  set(module_libs)
  foreach(module IN LISTS ARG_MODULES)
    list(APPEND module_libs zorvane_${module})
  endforeach()

  set(main_macros "QTEST_(APPLESS_|GUILESS_)?MAIN")
  set(group_name "${ARG_GROUP}")
  foreach(lib IN LISTS ARG_LIBS)
    if(TARGET "${lib}")
      get_target_property(lib_group "${lib}" ZORVANE_TEST_GROUP)
      if(lib_group AND NOT group_name)
        set(group_name "${lib_group}")
      endif()
      get_target_property(lib_macro "${lib}" ZORVANE_TEST_MAIN_MACRO)
      if(lib_macro)
        string(APPEND main_macros "|${lib_macro}")
      endif()
    endif()
  endforeach()

  set(entry_sources)
  set(shared_sources)
  foreach(source IN LISTS ARG_SOURCES)
    get_filename_component(path "${source}" ABSOLUTE)
    set(is_entry FALSE)
    if(path MATCHES "\\.(cpp|cc|cxx)$" AND EXISTS "${path}")
      file(STRINGS "${path}" entry_lines REGEX "^[ \t]*(${main_macros})[ \t]*\\(")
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
    _zorvane_test_group(group "${group_name}")
    add_library(${name} OBJECT ${entry_sources})
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS} ${module_libs})
    target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}/src" "${CMAKE_SOURCE_DIR}/tests")
    # QTEST_MAIN's main() becomes this test's entry in the folder's
    # executable, registered under its source file's name (a definition per
    # test would keep the test objects from sharing a precompiled header).
    foreach(entry IN LISTS entry_sources)
      get_filename_component(entry_file "${entry}" NAME)
      set_property(DIRECTORY APPEND PROPERTY ZORVANE_GROUP_ENTRIES_${group} "${name}=${entry_file}")
    endforeach()
    if(ARG_MODULES)
      set(pch_kind GUI_TEST)
    else()
      set(pch_kind CORE_TEST)
    endif()
    zorvane_use_precompiled_header(${name} ${pch_kind})
    set_target_properties(${name} PROPERTIES ZORVANE_TEST_PCH ${pch_kind}
      ZORVANE_TEST_SHARED_SOURCES "${shared_sources}")
    if(NOT ZORVANE_PRECOMPILED_HEADERS)
      target_compile_options(${name} PRIVATE -include "${CMAKE_SOURCE_DIR}/tests/support/test_entry.h")
    endif()
    # Its moc file is empty (the test includes its own .moc; fixture
    # headers are moc'ed once for the folder): loading the header would be
    # the whole cost of compiling it.
    set_source_files_properties("${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp"
      TARGET_DIRECTORY ${name} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)

    set_property(GLOBAL PROPERTY ZORVANE_TEST_GROUP_OF_${name} ${group})
    get_property(groups DIRECTORY PROPERTY ZORVANE_GROUPS)
    if(NOT group IN_LIST groups)
      set_property(DIRECTORY APPEND PROPERTY ZORVANE_GROUPS ${group})
    endif()
    set_property(DIRECTORY APPEND PROPERTY ZORVANE_GROUP_TESTS_${group} ${name})
    set_property(DIRECTORY APPEND PROPERTY ZORVANE_GROUP_LIBS_${group} ${ARG_LIBS})
    set_property(DIRECTORY APPEND PROPERTY ZORVANE_GROUP_MODULES_${group} ${ARG_MODULES})
    set_property(DIRECTORY APPEND PROPERTY ZORVANE_GROUP_SOURCES_${group} ${shared_sources})
    get_property(scheduled DIRECTORY PROPERTY ZORVANE_GROUP_SCHEDULED)
    if(NOT scheduled)
      set_property(DIRECTORY PROPERTY ZORVANE_GROUP_SCHEDULED TRUE)
      cmake_language(DEFER CALL _zorvane_finish_test_groups)
    endif()
    _add_test(NAME ${name} COMMAND ${group} ${name})
  endif()
  _zorvane_measured_test_costs()
  # The label is the area: app, client, platform, sandbox, support, ...
  file(RELATIVE_PATH area "${CMAKE_SOURCE_DIR}/tests" "${CMAKE_CURRENT_SOURCE_DIR}")
  string(REGEX REPLACE "/.*" "" area "${area}")
  if(area STREQUAL "")
    set(area support)
  endif()
  # Qt Test's own limit on one test function (300 s unless told) is the
  # test's limit: on a slow machine (two cores, the sanitizers) a long test
  # meets the limit it was given, not an earlier one.
  # A clone has no timings of an earlier run for ctest to start the longest
  # tests first: a test's measured time is its COST (tests/durations.txt, see
  # _zorvane_measured_test_costs), else the time it is given, so that none of
  # the long ones runs alone at the end.
  # The QML engine's compiled files are kept per build folder: the default
  # place (~/.qttest/cache) is shared by every clone and build on the
  # machine, and a file compiled against another build's C++ types (a
  # property moved to a base class) is taken as valid there, since the QML
  # source did not change.
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT} COST ${ARG_TIMEOUT} LABELS ${area}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software;ZORVANE_TEST_OUTPUT=${CMAKE_BINARY_DIR}/test-output;QTEST_FUNCTION_TIMEOUT=${ARG_TIMEOUT}000;QML_DISK_CACHE_PATH=${CMAKE_BINARY_DIR}/qml-disk-cache")
  if(area STREQUAL "client")
    zorvane_sanitizer_tests(${name})
  endif()
endfunction()

# Tests that the sanitizers' run of CI (scripts/sanitize.sh --ci) runs: they
# get the label sanitize, and their executables are what the target
# sanitizer_tests builds. Every test of the wallet client library (its
# journal among them) is one; the others are named in their folders: what
# handles memory the way the sanitizers can see (the sandbox's money path,
# one walk of the screens), not the whole crawl, which would only repeat the
# same code many times slower.
function(zorvane_sanitizer_tests)
  foreach(test IN LISTS ARGN)
    set_property(TEST ${test} APPEND PROPERTY LABELS sanitize)
    get_property(program GLOBAL PROPERTY ZORVANE_TEST_GROUP_OF_${test})
    if(NOT program)
      set(program ${test})
    endif()
    add_dependencies(sanitizer_tests ${program})
  endforeach()
endfunction()

# The name of the current folder's test executable, or of its executable
# `name` when one is given.
function(_zorvane_test_group out name)
  file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}/tests" "${CMAKE_CURRENT_SOURCE_DIR}")
  if(rel STREQUAL "")
    set(rel support)
  endif()
  if(name)
    string(APPEND rel "_${name}")
  endif()
  string(MAKE_C_IDENTIFIER "tests_${rel}" group)
  set(${out} ${group} PARENT_SCOPE)
endfunction()

# The app module targets `targets` and every app module they depend on, in
# the order they are met.
function(_zorvane_module_closure out targets)
  set(pending ${targets})
  set(seen)
  while(pending)
    list(POP_FRONT pending target)
    if(target IN_LIST seen OR NOT TARGET ${target})
      continue()
    endif()
    get_target_property(folder ${target} ZORVANE_MODULE_FOLDER)
    if(NOT folder)
      continue()
    endif()
    list(APPEND seen ${target})
    get_target_property(depends ${target} ZORVANE_MODULE_DEPENDS)
    if(depends)
      list(APPEND pending ${depends})
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# A file that imports the static QML plugins of the given module folders.
# The index of what the linked app modules hold (src/app/foundation/shell/module_index.h)
# as C++ source: the module targets `targets` and every app module they
# depend on; empty when the shell is not among them.
function(_zorvane_module_index out targets)
  _zorvane_module_closure(seen "${targets}")
  if(NOT zorvane_shell IN_LIST seen)
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  list(SORT seen)
  set(rows)
  foreach(target IN LISTS seen)
    get_target_property(folder ${target} ZORVANE_MODULE_FOLDER)
    get_target_property(screens ${target} ZORVANE_MODULE_SCREENS)
    get_target_property(entries ${target} ZORVANE_MODULE_ENTRIES)
    if(NOT screens)
      set(screens)
    endif()
    string(REPLACE ";" " " screens "${screens}")
    string(APPEND rows "    {\"${folder}\", \"${screens}\", ${entries}},\n")
  endforeach()
  set(text "// Generated: what the linked app modules hold.\n#include \"foundation/shell/module_index.h\"\nnamespace {\n")
  string(APPEND text "const ModuleIndex::Module zorvaneLinkedModules[] = {\n${rows}};\n")
  string(APPEND text "const bool zorvaneLinkedModulesIndexed = ModuleIndex::publish(zorvaneLinkedModules,\n")
  string(APPEND text "    sizeof zorvaneLinkedModules / sizeof *zorvaneLinkedModules);\n}\n")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(_zorvane_qml_imports out name modules)
  set(imports "#include <QtQml/qqmlextensionplugin.h>\n")
  set(targets)
  foreach(module IN LISTS modules)
    list(APPEND targets zorvane_${module})
  endforeach()
  # A module's QML imports the modules it depends on: their plugins come
  # with it, so a page that names a type of a lower module loads wherever
  # the module that holds the page is linked.
  _zorvane_module_closure(linked "${targets}")
  foreach(target IN LISTS linked)
    get_target_property(plugin_class ${target} ZORVANE_PLUGIN_CLASS)
    string(APPEND imports "Q_IMPORT_QML_PLUGIN(${plugin_class})\n")
  endforeach()
  _zorvane_module_index(index "${targets}")
  string(APPEND imports "${index}")
  set(import_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_qml_imports.cpp")
  file(CONFIGURE OUTPUT "${import_file}" CONTENT "${imports}")
  set(${out} "${import_file}" PARENT_SCOPE)
endfunction()

function(_zorvane_add_test_executable name sources libs modules)
  set(extra)
  foreach(module IN LISTS modules)
    list(APPEND extra zorvane_${module})
  endforeach()
  if(modules)
    _zorvane_qml_imports(import_file ${name} "${modules}")
    list(APPEND sources "${import_file}")
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE Qt6::Test ${libs} ${extra})
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}/src" "${CMAKE_SOURCE_DIR}/tests")
  set_target_properties(${name} PROPERTIES BUILD_RPATH "${ZORVANE_DATA_DIR}")
  # Against a precompiled header: a test with a main of its own, a folder's
  # executable (its shared sources) or a benchmark; the one with Qt Gui, Qml
  # and Quick when it loads app modules.
  if(modules)
    zorvane_use_precompiled_header(${name} GUI)
  else()
    zorvane_use_precompiled_header(${name} CORE)
  endif()
endfunction()

# A timing program outside `all`, linking app modules the way a test does.
function(zorvane_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;MODULES" ${ARGN})
  _zorvane_add_test_executable(${name} "${ARG_SOURCES}" "${ARG_LIBS}" "${ARG_MODULES}")
  set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL TRUE)
endfunction()

# Run at the end of a test folder: its executables.
function(_zorvane_finish_test_groups)
  get_property(groups DIRECTORY PROPERTY ZORVANE_GROUPS)
  foreach(group IN LISTS groups)
    _zorvane_finish_test_group(${group})
  endforeach()
endfunction()

# One executable of a test folder, with every test's object library, the
# shared sources of its tests once, one QML imports file for the union of
# the modules, and the real main() that picks the class.
function(_zorvane_finish_test_group group)
  get_property(tests DIRECTORY PROPERTY ZORVANE_GROUP_TESTS_${group})
  get_property(libs DIRECTORY PROPERTY ZORVANE_GROUP_LIBS_${group})
  get_property(modules DIRECTORY PROPERTY ZORVANE_GROUP_MODULES_${group})
  get_property(sources DIRECTORY PROPERTY ZORVANE_GROUP_SOURCES_${group})
  list(REMOVE_DUPLICATES libs)
  list(REMOVE_DUPLICATES modules)
  list(REMOVE_DUPLICATES sources)
  # The table of test names and the source files whose main() they run.
  get_property(entries DIRECTORY PROPERTY ZORVANE_GROUP_ENTRIES_${group})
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
  set(units ${tests})
  if(ZORVANE_TEST_UNITY_BUILD)
    _zorvane_batch_test_objects(${group} "${tests}" units)
    # What moves into a batch compiles there, after the tests that include
    # it, instead of in a compiler run of its own that loads the
    # precompiled header and reads the fixture's whole world of headers
    # again (10 to 40 CPU-seconds a folder): the moc files of the fixture
    # headers, and the file that imports the QML plugins.
    _zorvane_fold_into_batches(${group} "${tests}" "${sources}" sources)
  endif()
  # The object libraries whose objects make the executable's tests, for
  # scripts/check-test-groups.py (a folder may hold stale objects of a test
  # that is now compiled in a batch).
  list(JOIN units "\n" unit_lines)
  file(CONFIGURE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/${group}_units.txt" CONTENT "${unit_lines}\n")
  # The table is plain C++: loading the precompiled header would be the
  # whole cost of compiling it (some 4 CPU-seconds per folder). And when no
  # shared source of the folder declares a Qt class, the executable has
  # nothing to moc: no moc step and no empty moc file compiled against the
  # precompiled header.
  set_source_files_properties("${table_file}" TARGET_DIRECTORY ${group} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  _zorvane_sources_need_moc(need_moc ${sources})
  if(NOT need_moc)
    set_target_properties(${group} PROPERTIES AUTOMOC OFF)
  endif()
endfunction()

# A test folder's executable gives its batches what compiles there at no
# cost of its own: each header that moc reads (a fixture), in the batch of
# the first batched test that lists it, and the QML imports file, in a batch
# of tests that load QML. A header whose .cpp is a source of the
# executable stays with it (automoc reads a source's header too, and would
# moc it twice). `out` gets the executable's remaining sources.
function(_zorvane_fold_into_batches group tests sources out)
  set(imports "${CMAKE_CURRENT_BINARY_DIR}/${group}_qml_imports.cpp")
  get_target_property(group_sources ${group} SOURCES)
  set(moved)
  set(batches)
  foreach(test IN LISTS tests)
    get_target_property(batch ${test} ZORVANE_TEST_BATCH)
    if(NOT batch)
      continue()
    endif()
    get_target_property(shared ${test} ZORVANE_TEST_SHARED_SOURCES)
    foreach(source IN LISTS shared)
      if(NOT source MATCHES "\\.(h|hpp)$" OR source IN_LIST moved OR NOT source IN_LIST sources)
        continue()
      endif()
      string(REGEX REPLACE "\\.(h|hpp)$" "" stem "${source}")
      if("${stem}.cpp" IN_LIST sources)
        continue()
      endif()
      _zorvane_sources_need_moc(need_moc "${source}")
      if(need_moc)
        target_sources(${batch} PRIVATE "${source}")
        list(APPEND moved "${source}")
        if(NOT batch IN_LIST batches)
          list(APPEND batches ${batch})
        endif()
        list(APPEND headers_${batch} "${source}")
      endif()
    endforeach()
    get_target_property(pch_kind ${test} ZORVANE_TEST_PCH)
    if(pch_kind STREQUAL "GUI_TEST" AND "${imports}" IN_LIST group_sources AND NOT "${imports}" IN_LIST moved)
      target_sources(${batch} PRIVATE "${imports}")
      list(APPEND moved "${imports}")
    endif()
  endforeach()
  # Automoc under Ninja reruns only when a file it read last time changes,
  # so a build folder from before a header moved would moc it in neither
  # place, or in both: when what a batch or the executable mocs changes,
  # their automoc steps are made to run again.
  set(headers_${group} ${moved})
  foreach(target IN LISTS batches ITEMS ${group})
    list(JOIN headers_${target} "\n" header_list)
    set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_moc_headers.txt")
    set(old)
    if(EXISTS "${list_file}")
      file(READ "${list_file}" old)
    endif()
    if(NOT old STREQUAL "${header_list}\n")
      file(WRITE "${list_file}" "${header_list}\n")
      file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp")
    endif()
  endforeach()
  if(moved)
    list(REMOVE_ITEM group_sources ${moved})
    set_property(TARGET ${group} PROPERTY SOURCES ${group_sources})
    list(REMOVE_ITEM sources ${moved})
  endif()
  set(${out} "${sources}" PARENT_SCOPE)
endfunction()

# Whether any of the sources (or the header beside a .cpp, which automoc
# reads too) declares what moc handles.
function(_zorvane_sources_need_moc out)
  set(${out} FALSE PARENT_SCOPE)
  foreach(source IN LISTS ARGN)
    set(candidates "${source}")
    if(source MATCHES "^(.*)\\.(cpp|cc|cxx)$")
      list(APPEND candidates "${CMAKE_MATCH_1}.h" "${CMAKE_MATCH_1}.hpp")
    endif()
    foreach(file IN LISTS candidates)
      if(EXISTS "${file}" AND NOT IS_DIRECTORY "${file}")
        file(STRINGS "${file}" moc_lines REGEX "Q_(OBJECT|GADGET|NAMESPACE|GADGET_EXPORT|NAMESPACE_EXPORT)")
        if(moc_lines)
          set(${out} TRUE PARENT_SCOPE)
          return()
        endif()
      endif()
    endforeach()
  endforeach()
endfunction()

# The test objects of a folder compiled in batches: every compiler run loads
# the precompiled header and QtTest's headers before the test's own text, so
# one run for several tests saves most of their cost. Only tests whose
# compile settings agree share a run: their own definitions, options,
# include folders and header kind, and the definitions and options their
# libraries hand down (a test that sets a definition of its own gets a run
# apart). A batch links the union of its tests' libraries: the include
# folders add up, which changes nothing for a test, and so do Qt's
# QT_<module>_LIB markers, of which Qt's headers read only the four below.
# The tests' sources move to one object library per set of settings,
# <group>_unity_<n>, compiled as one run (CMake's unity build; one run for
# all, so that a new test never moves the others into other runs); each
# test's own object library stays (empty), so ctest, target_* calls and the
# class table are unchanged. A test's file-local names (anonymous namespace,
# static, Q_DECLARE_METATYPE of a shared type, file-wide using-directives)
# must therefore be unique within its folder.
option(ZORVANE_TEST_UNITY_BUILD "Compile each test folder's test sources in batches" ON)
set(ZORVANE_TEST_UNITY_BATCH_SIZE 0 CACHE STRING "Test sources per compiler run at most (0: every test of one set of settings in one run)")
set(_ZORVANE_TEST_OWN_SETTINGS
  ZORVANE_TEST_PCH COMPILE_DEFINITIONS COMPILE_OPTIONS COMPILE_FLAGS COMPILE_FEATURES
  INCLUDE_DIRECTORIES CXX_STANDARD AUTOMOC_MOC_OPTIONS)
set(_ZORVANE_QT_MARKERS_READ QT_GUI_LIB QT_WIDGETS_LIB QT_NETWORK_LIB QT_WEBSOCKETS_LIB)

# What a test's libraries hand down to its compile: their interface
# definitions, options and features, through every library they pass on.
function(_zorvane_inherited_settings out)
  set(pending ${ARGN})
  set(visited)
  set(settings)
  while(pending)
    list(POP_FRONT pending lib)
    if(lib IN_LIST visited)
      continue()
    endif()
    list(APPEND visited "${lib}")
    # Link-only entries: no usage requirements (Qt links a QML plugin's
    # initialiser as $<TARGET_OBJECTS:...> behind a condition).
    if(lib MATCHES "^\\$<LINK_ONLY:" OR lib MATCHES "^::@" OR lib MATCHES "\\$<TARGET_OBJECTS:")
      continue()
    endif()
    if(NOT TARGET "${lib}")
      if(lib MATCHES "\\$<")
        list(APPEND settings "link:${lib}")
      endif()
      continue()
    endif()
    get_target_property(aliased "${lib}" ALIASED_TARGET)
    if(aliased)
      list(APPEND pending "${aliased}")
      continue()
    endif()
    foreach(kind IN ITEMS COMPILE_DEFINITIONS COMPILE_OPTIONS COMPILE_FEATURES)
      get_target_property(values "${lib}" INTERFACE_${kind})
      foreach(value IN LISTS values)
        if(kind STREQUAL "COMPILE_DEFINITIONS" AND value MATCHES "^QT_[A-Z0-9_]+_LIB$"
            AND NOT value IN_LIST _ZORVANE_QT_MARKERS_READ)
          continue()
        endif()
        # The build's own standard (C++20) already meets these.
        if(kind STREQUAL "COMPILE_FEATURES" AND value MATCHES "^cxx_std_(98|11|14|17|20)$")
          continue()
        endif()
        list(APPEND settings "${kind}:${value}")
      endforeach()
    endforeach()
    get_target_property(passed "${lib}" INTERFACE_LINK_LIBRARIES)
    if(passed)
      list(APPEND pending ${passed})
    endif()
  endwhile()
  list(REMOVE_DUPLICATES settings)
  list(SORT settings)
  set(${out} "${settings}" PARENT_SCOPE)
endfunction()

function(_zorvane_batch_test_objects group tests units_out)
  set(units)
  set(keys)
  foreach(test IN LISTS tests)
    set(key)
    foreach(setting IN LISTS _ZORVANE_TEST_OWN_SETTINGS)
      get_target_property(value ${test} ${setting})
      if(NOT value)
        set(value "")
      endif()
      string(APPEND key "${setting}=${value}|")
    endforeach()
    get_target_property(libs ${test} LINK_LIBRARIES)
    if(NOT libs)
      set(libs)
    endif()
    _zorvane_inherited_settings(inherited ${libs})
    string(SHA1 key "${key}${inherited}")
    if(NOT key IN_LIST keys)
      list(APPEND keys ${key})
      set(members_${key})
    endif()
    list(APPEND members_${key} ${test})
  endforeach()
  set(n 0)
  foreach(key IN LISTS keys)
    list(LENGTH members_${key} count)
    if(count LESS 2)
      list(APPEND units ${members_${key}})
      continue()
    endif()
    list(GET members_${key} 0 first)
    set(batch ${group}_unity_${n})
    math(EXPR n "${n} + 1")
    set(batch_sources)
    set(batch_libs)
    foreach(test IN LISTS members_${key})
      get_target_property(test_sources ${test} SOURCES)
      list(APPEND batch_sources ${test_sources})
      get_target_property(test_libs ${test} LINK_LIBRARIES)
      if(test_libs)
        list(APPEND batch_libs ${test_libs})
      endif()
    endforeach()
    list(REMOVE_DUPLICATES batch_libs)
    add_library(${batch} OBJECT ${batch_sources})
    foreach(setting IN LISTS _ZORVANE_TEST_OWN_SETTINGS)
      get_target_property(value ${first} ${setting})
      if(value AND NOT setting STREQUAL "ZORVANE_TEST_PCH")
        set_property(TARGET ${batch} PROPERTY ${setting} "${value}")
      endif()
    endforeach()
    set_property(TARGET ${batch} PROPERTY LINK_LIBRARIES "${batch_libs}")
    get_target_property(pch_kind ${first} ZORVANE_TEST_PCH)
    zorvane_use_precompiled_header(${batch} ${pch_kind})
    # GCC takes a batched source for a header and would warn of every lambda
    # or coroutine frame that holds a type of a test's anonymous namespace.
    target_compile_options(${batch} PRIVATE -Wno-subobject-linkage)
    set_target_properties(${batch} PROPERTIES
      UNITY_BUILD ON UNITY_BUILD_MODE BATCH UNITY_BUILD_BATCH_SIZE ${ZORVANE_TEST_UNITY_BATCH_SIZE})
    set_source_files_properties("${CMAKE_CURRENT_BINARY_DIR}/${batch}_autogen/mocs_compilation.cpp"
      TARGET_DIRECTORY ${batch} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    # Each test's own object library keeps one empty source (an object
    # library needs one), compiled without the precompiled header.
    set(in_batch "${CMAKE_BINARY_DIR}/zorvane_test_in_batch.cpp")
    if(NOT EXISTS "${in_batch}")
      file(CONFIGURE OUTPUT "${in_batch}" CONTENT "// This test's sources compile in its folder's batch.\n")
    endif()
    foreach(test IN LISTS members_${key})
      set_target_properties(${test} PROPERTIES SOURCES "${in_batch}" AUTOMOC OFF LINKER_LANGUAGE CXX
        ZORVANE_TEST_BATCH ${batch})
      set_source_files_properties("${in_batch}" TARGET_DIRECTORY ${test} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endforeach()
    target_link_libraries(${group} PRIVATE ${batch})
    list(APPEND units ${batch})
  endforeach()
  set(${units_out} "${units}" PARENT_SCOPE)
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
  _zorvane_measured_test_costs()
endfunction()

# ctest starts the tests of highest COST first and uses the times of an
# earlier run only for tests of no COST, which a clone has no run of:
# tests/durations.txt holds the seconds each test took in the suite on two
# processors (scripts/test.sh's jobs), and at the end of each folder a test
# named there gets its measured time as COST instead of the one its folder
# gave (its TIMEOUT, by default), so that the longest start first and none
# runs alone at the end. A test not measured yet keeps its folder's COST.
# scripts/test-durations.py writes the file again from a run.
function(_zorvane_measured_test_costs)
  get_property(scheduled DIRECTORY PROPERTY ZORVANE_MEASURED_COSTS_SCHEDULED)
  if(scheduled)
    return()
  endif()
  set_property(DIRECTORY PROPERTY ZORVANE_MEASURED_COSTS_SCHEDULED TRUE)
  get_property(read GLOBAL PROPERTY ZORVANE_MEASURED_COSTS_READ)
  if(NOT read)
    set_property(GLOBAL PROPERTY ZORVANE_MEASURED_COSTS_READ TRUE)
    set(durations "${CMAKE_SOURCE_DIR}/tests/durations.txt")
    set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${durations}")
    if(EXISTS "${durations}")
      file(STRINGS "${durations}" lines REGEX "^[A-Za-z0-9_]+ [0-9.]+$")
      foreach(line IN LISTS lines)
        string(REPLACE " " ";" fields "${line}")
        list(GET fields 0 test)
        list(GET fields 1 seconds)
        set_property(GLOBAL PROPERTY ZORVANE_MEASURED_COST_${test} ${seconds})
      endforeach()
    endif()
  endif()
  cmake_language(DEFER CALL _zorvane_apply_measured_test_costs)
endfunction()

function(_zorvane_apply_measured_test_costs)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test IN LISTS tests)
    get_property(seconds GLOBAL PROPERTY ZORVANE_MEASURED_COST_${test})
    if(seconds)
      set_tests_properties(${test} PROPERTIES COST ${seconds})
    endif()
  endforeach()
  _zorvane_note_test_time_limits()
endfunction()

# A test's time limits grow with the run's factor of wait budgets
# (ZORVANE_TEST_TIME_FACTOR, see tests/support/wait_budget.h), read when
# ctest runs: ctest's TIMEOUT and Qt Test's limit of one function
# (QTEST_FUNCTION_TIMEOUT). At the end of each test folder, the limits its
# tests were given are noted; tests/time-limits, read by ctest after every
# other folder, multiplies them (_zorvane_write_test_time_limits).
function(_zorvane_note_test_time_limits)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test IN LISTS tests)
    get_test_property(${test} TIMEOUT timeout)
    if(NOT timeout)
      set(timeout 1500) # ctest's own default
    endif()
    get_test_property(${test} ENVIRONMENT environment)
    set(function_ms "")
    if(environment MATCHES "(^|;)QTEST_FUNCTION_TIMEOUT=([0-9]+)")
      set(function_ms "${CMAKE_MATCH_2}")
    endif()
    get_test_property(${test} ENVIRONMENT_MODIFICATION modification)
    if(NOT modification)
      set(modification "")
    endif()
    set_property(GLOBAL APPEND_STRING PROPERTY ZORVANE_TEST_TIME_LIMITS
      "_zorvane_scaled_limits([=[${test}]=] ${timeout} \"${function_ms}\" \"${modification}\")\n")
  endforeach()
endfunction()

# Writes what ctest reads to scale the limits noted above (run at the end of
# the configure step).
function(_zorvane_write_test_time_limits file)
  get_property(limits GLOBAL PROPERTY ZORVANE_TEST_TIME_LIMITS)
  file(WRITE "${file}" [=[
# Generated by cmake/Zorvane.cmake: every test's time limits times
# ZORVANE_TEST_TIME_FACTOR, when it is a whole number above 1.
set(_zorvane_factor "$ENV{ZORVANE_TEST_TIME_FACTOR}")
if(NOT _zorvane_factor MATCHES "^[1-9][0-9]*$" OR _zorvane_factor EQUAL 1)
  return()
endif()
function(_zorvane_scaled_limits test timeout function_ms modification)
  math(EXPR timeout "${timeout} * ${_zorvane_factor}")
  if(NOT function_ms)
    set(function_ms 300000) # Qt Test's own default
  endif()
  math(EXPR function_ms "${function_ms} * ${_zorvane_factor}")
  list(APPEND modification "QTEST_FUNCTION_TIMEOUT=set:${function_ms}")
  set_tests_properties(${test} PROPERTIES TIMEOUT ${timeout} ENVIRONMENT_MODIFICATION "${modification}")
endfunction()
]=] "${limits}")
endfunction()

# Batched sources that name their parts by relative paths. CMake's own unity
# sources include every part by its absolute path, so a clone of the same
# commit in another folder (CI's among them) misses the compile cache on each
# of them. At the end of the configure step, every target that asks for a
# unity build gets batches of our own instead: the same parts in the same
# order and batch size, each included by its path relative to the batch file,
# which lies in the build folder. With the cache's base folder rule
# (CCACHE_BASEDIR: the build's absolute include folders become relative),
# two clones then compile the same texts. Parts CMake would leave out of a
# batch (sources with settings of their own, or marked to stay apart) stay
# out.
function(_zorvane_directory_targets out dir)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    _zorvane_directory_targets(more "${subdir}")
    list(APPEND targets ${more})
  endforeach()
  set(${out} "${targets}" PARENT_SCOPE)
endfunction()

function(_zorvane_relocatable_batches_of target)
  get_target_property(source_dir ${target} SOURCE_DIR)
  get_target_property(binary_dir ${target} BINARY_DIR)
  get_target_property(size ${target} UNITY_BUILD_BATCH_SIZE)
  if(NOT size AND NOT size STREQUAL "0")
    set(size 8)
  endif()
  get_target_property(sources ${target} SOURCES)
  set(parts)
  foreach(source IN LISTS sources)
    if(source MATCHES "\\$<" OR NOT source MATCHES "\\.(cpp|cxx|cc)$")
      continue()
    endif()
    if(NOT IS_ABSOLUTE "${source}")
      if(EXISTS "${source_dir}/${source}")
        set(source "${source_dir}/${source}")
      else()
        set(source "${binary_dir}/${source}")
      endif()
    endif()
    set(apart FALSE)
    foreach(property IN ITEMS SKIP_UNITY_BUILD_INCLUSION HEADER_FILE_ONLY COMPILE_OPTIONS
        COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES)
      get_source_file_property(value "${source}" TARGET_DIRECTORY ${target} ${property})
      if(value)
        set(apart TRUE)
      endif()
    endforeach()
    if(NOT apart)
      list(APPEND parts "${source}")
    endif()
  endforeach()
  list(LENGTH parts count)
  if(count EQUAL 0)
    set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
    return()
  endif()
  set(batch_dir "${binary_dir}/${target}_batches")
  # What moc wrote for the target's headers compiles at the end of its last
  # batch rather than in a compiler run of its own, which would load the
  # precompiled header (or read Qt's headers) again for a few hundred lines.
  # The target's sources are compiled only once moc has run for it.
  get_target_property(automoc ${target} AUTOMOC)
  set(mocs)
  if(automoc)
    set(mocs "${binary_dir}/${target}_autogen/mocs_compilation.cpp")
    file(RELATIVE_PATH mocs_relative "${batch_dir}" "${mocs}")
  endif()
  set(n 0)
  set(in_batch 0)
  set(content)
  set(batches)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    list(GET parts ${i} part)
    file(RELATIVE_PATH relative "${batch_dir}" "${part}")
    string(APPEND content "#include \"${relative}\"\n")
    if(i EQUAL last AND mocs)
      string(APPEND content "#include \"${mocs_relative}\"\n")
    endif()
    math(EXPR in_batch "${in_batch} + 1")
    if(i EQUAL last OR (NOT size EQUAL 0 AND in_batch EQUAL size))
      set(batch "${batch_dir}/batch_${n}.cpp")
      # Written only when it changes, so that a configure step alone
      # recompiles nothing.
      set(old)
      if(EXISTS "${batch}")
        file(READ "${batch}" old)
      endif()
      set(content "// Generated: sources of ${target} compiled in one run.\n${content}")
      if(NOT old STREQUAL content)
        file(WRITE "${batch}" "${content}")
      endif()
      list(APPEND batches "${batch}")
      math(EXPR n "${n} + 1")
      set(in_batch 0)
      set(content)
    endif()
  endforeach()
  set_source_files_properties(${parts} ${mocs} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
  target_sources(${target} PRIVATE ${batches})
  set_source_files_properties(${batches} TARGET_DIRECTORY ${target} PROPERTIES SKIP_AUTOGEN ON)
  set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
endfunction()

function(zorvane_relocatable_batches)
  _zorvane_directory_targets(targets "${CMAKE_SOURCE_DIR}")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(unity ${target} UNITY_BUILD)
    if(unity)
      _zorvane_relocatable_batches_of(${target})
    endif()
  endforeach()
endfunction()
