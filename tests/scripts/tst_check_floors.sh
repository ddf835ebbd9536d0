#!/usr/bin/env bash
# scripts/check-floors.py on small trees: a clean one passes; an include, an
# import, an address or a DEPENDS that points up a floor, an include of a
# folder apart, a circle of modules and a pending line that matches nothing
# are each refused with where they are; a pending line lets its arrow or its
# circle through.
#   tests/scripts/tst_check_floors.sh <source folder>
set -euo pipefail
script="$(cd "${1:?source folder}" && pwd)/scripts/check-floors.py"
python="${PYTHON:-python3}"
failures=0
fail() { echo "FAIL: $case_name: $*" >&2; failures=$((failures + 1)); }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

put() { # put <tree> <path> <text>
  mkdir -p "$(dirname "$1/$2")"
  printf '%s\n' "$3" >"$1/$2"
}

# A tree whose arrows all point down: a foundation module on the widgets,
# the widgets on the theme, each on the client, the client on the platform,
# a personal page on the foundation; arrows written in comments name nothing.
clean_tree() {
  local t="$work/$1"
  rm -rf "$t"
  put "$t" src/app/CMakeLists.txt 'zorvane_add_subfolders()'
  put "$t" src/app/app_entry.cpp '#include "personal/home/home_state.h"'
  put "$t" src/app/theme/CMakeLists.txt 'zorvane_app_module(theme Theme)'
  put "$t" src/app/theme/theme_color.h '#include "client/core/json.h"'
  put "$t" src/app/widgets/CMakeLists.txt 'zorvane_app_module(widgets Widgets DEPENDS zorvane_theme)'
  put "$t" src/app/widgets/focus_return.h '#pragma once'
  put "$t" src/app/widgets/focus_return.cpp '#include "widgets/focus_return.h"
#include "theme/theme_color.h"
// #include "foundation/auth/pin_dialog.h" once, no more
/* #include "personal/home/home_state.h" */'
  put "$t" src/app/widgets/ZorvaneButton.qml 'import QtQuick
import Zorvane.Theme
// import Zorvane.Auth
Item {}'
  put "$t" src/app/foundation/CMakeLists.txt 'zorvane_add_subfolders()'
  put "$t" src/app/foundation/auth/CMakeLists.txt '# Sign-in.
zorvane_app_module(auth Auth
  DEPENDS zorvane_widgets zorvane_theme)'
  put "$t" src/app/foundation/auth/pin_dialog.h '#include "widgets/focus_return.h"
#include <QString>'
  put "$t" src/app/foundation/auth/PinDialog.qml 'import Zorvane.Widgets 1.0
import Zorvane.Theme as T'
  put "$t" src/app/foundation/shell/CMakeLists.txt 'zorvane_app_module(shell Shell DEPENDS zorvane_auth)'
  put "$t" src/app/foundation/shell/router.cpp '#include "foundation/auth/pin_dialog.h"
const QUrl error(QStringLiteral("qrc:/qt/qml/Zorvane/Widgets/FriendlyErrorView.qml"));'
  put "$t" src/app/personal/home/CMakeLists.txt 'zorvane_app_module(home Home DEPENDS zorvane_shell)'
  put "$t" src/app/personal/home/home_state.h '#include "foundation/shell/router.h"'
  put "$t" src/app/personal/home/HomeScreen.qml 'import Zorvane.Shell
import Zorvane.Auth'
  put "$t" src/client/core/json.h '#include "platform/store.h"'
  put "$t" src/platform/store.h '#include "engine/engine.h"'
  put "$t" src/engine/engine.h '#pragma once'
  put "$t" src/sandbox/routes.cpp '#include "personal/home/home_state.h"'
  echo "$t"
}

# run <tree>: the check's output in $out, its status in $status.
run() {
  status=0
  out="$("$python" "$script" "$1" 2>&1)" || status=$?
}
expect_pass() {
  run "$1"
  [[ $status == 0 ]] || fail "refused (exit $status): $out"
  [[ -z $out ]] || fail "said something: $out"
}
expect_refused() { # expect_refused <tree> <text the output holds>...
  local tree="$1"
  shift
  run "$tree"
  [[ $status == 1 ]] || fail "exit $status, not 1: $out"
  for text in "$@"; do
    grep -qF -- "$text" <<<"$out" || fail "no '$text' in: $out"
  done
}

case_name="a clean tree"
t="$(clean_tree clean)"
expect_pass "$t"

case_name="a widget that includes the foundation"
t="$(clean_tree include-up)"
put "$t" src/app/widgets/operation_review.cpp '#include "widgets/focus_return.h"

#include "foundation/auth/pin_dialog.h"'
expect_refused "$t" \
  'src/app/widgets/operation_review.cpp:3: includes "foundation/auth/pin_dialog.h": the floor foundation stands above widgets'

case_name="the client that includes the app's entry"
t="$(clean_tree include-entry)"
put "$t" src/app/app_entry.h '#pragma once'
put "$t" src/client/core/reader.cpp '#include "app/app_entry.h"'
expect_refused "$t" "src/client/core/reader.cpp:1: includes \"app/app_entry.h\": the floor the app's entry stands above client"

case_name="the platform that includes the client"
t="$(clean_tree platform-up)"
put "$t" src/platform/keys.cpp '#include "client/core/json.h"'
expect_refused "$t" 'src/platform/keys.cpp:1: includes "client/core/json.h": the floor client stands above engine and platform'

case_name="a foundation page that imports a personal module"
t="$(clean_tree import-up)"
put "$t" src/app/foundation/auth/SignInScreen.qml 'import QtQuick

import Zorvane.Home'
expect_refused "$t" 'src/app/foundation/auth/SignInScreen.qml:3: imports Zorvane.Home: the floor personal stands above foundation'

case_name="a widget that loads a personal page by its address"
t="$(clean_tree address-up)"
put "$t" src/app/widgets/SheetHost.qml 'import QtQuick
Item {
    // Not "qrc:/qt/qml/Zorvane/Home/Said.qml" in a comment.
    function open() { return Qt.createComponent("qrc:/qt/qml/Zorvane/Home/HomeScreen.qml") }
}'
expect_refused "$t" \
  'src/app/widgets/SheetHost.qml:4: loads qrc:/qt/qml/Zorvane/Home/HomeScreen.qml: the floor personal stands above widgets'
grep -qF 'SheetHost.qml:3' <<<"$out" && fail "an address in a comment was taken for one: $out"

case_name="a widget that depends on a foundation module"
t="$(clean_tree depends-up)"
put "$t" src/app/widgets/CMakeLists.txt 'zorvane_app_module(widgets Widgets DEPENDS zorvane_theme zorvane_auth)'
expect_refused "$t" 'src/app/widgets/CMakeLists.txt:1: depends on zorvane_auth: the floor foundation stands above widgets'

case_name="an include of a folder apart"
t="$(clean_tree apart)"
put "$t" src/app/foundation/shell/demo.cpp '#include "sandbox/routes.cpp"'
expect_refused "$t" 'src/app/foundation/shell/demo.cpp:1: includes "sandbox/routes.cpp", in a folder that stands apart'

case_name="a circle of modules on one floor"
t="$(clean_tree circle)"
put "$t" src/app/foundation/auth/session.cpp '#include "foundation/shell/router.cpp"'
expect_refused "$t" 'a circle of 2 modules: foundation/auth foundation/shell' \
  'foundation/auth → foundation/shell: src/app/foundation/auth/session.cpp:1: includes "foundation/shell/router.cpp"' \
  'foundation/shell → foundation/auth: src/app/foundation/shell/router.cpp:1: includes "foundation/auth/pin_dialog.h"'

case_name="a circle through three modules"
t="$(clean_tree circle-three)"
put "$t" src/app/foundation/auth/Lock.qml 'import Zorvane.Home'
expect_refused "$t" 'a circle of 3 modules: foundation/auth foundation/shell personal/home' \
  'src/app/foundation/auth/Lock.qml:1: imports Zorvane.Home: the floor personal stands above foundation'

case_name="pending lines let their arrow and their circle through"
t="$(clean_tree pending)"
put "$t" src/app/foundation/auth/Lock.qml 'import Zorvane.Home'
put "$t" src/app/widgets/operation_review.cpp '#include "foundation/auth/pin_dialog.h"'
put "$t" scripts/check-floors-pending.txt '# Being taken away.
src/app/foundation/auth/Lock.qml -> Zorvane.Home
src/app/widgets/operation_review.cpp -> src/app/foundation/auth/pin_dialog.h

circle: personal/home foundation/shell foundation/auth widgets'
expect_pass "$t"

case_name="a pending line that no longer matches"
t="$(clean_tree stale)"
put "$t" scripts/check-floors-pending.txt 'src/app/widgets/operation_review.cpp -> src/app/foundation/auth/pin_dialog.h
circle: foundation/auth foundation/shell'
expect_refused "$t" \
  'scripts/check-floors-pending.txt:1: src/app/widgets/operation_review.cpp -> src/app/foundation/auth/pin_dialog.h: listed but no longer found' \
  'scripts/check-floors-pending.txt:2: circle: foundation/auth foundation/shell: listed but no longer found'

case_name="a circle listed with other modules than it has now"
t="$(clean_tree circle-changed)"
put "$t" src/app/foundation/auth/session.cpp '#include "foundation/shell/router.cpp"'
put "$t" scripts/check-floors-pending.txt 'circle: foundation/auth foundation/shell widgets'
expect_refused "$t" 'a circle of 2 modules: foundation/auth foundation/shell' \
  'scripts/check-floors-pending.txt:1: circle: foundation/auth foundation/shell widgets: listed but no longer found'

case_name="a file on no floor"
t="$(clean_tree no-floor)"
put "$t" src/app/extras/thing.cpp '#include "widgets/focus_return.h"'
expect_refused "$t" 'src/app/extras/thing.cpp: on no floor'

[[ $failures == 0 ]] && echo "PASS: check-floors.py" || exit 1
