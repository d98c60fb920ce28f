#!/usr/bin/env bash
# The main job, end to end on this machine: builds the library, the SAP
# stand-in and the example host, starts the stand-in on 127.0.0.1, lets the
# example host send two materials and a bill of material through the library,
# prints what happened and fails when the results are not the expected ones.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${VANTREL_MAIN_JOB_BUILD:-"$root/build-main-job"}
jobs=$(nproc 2>/dev/null || echo 4)

# --- what the build needs ------------------------------------------------------
missing=()
for tool in cmake:cmake g++:g++ make:make pkg-config:pkg-config; do
  command -v "${tool%%:*}" >/dev/null 2>&1 || missing+=("${tool#*:}")
done
for module in libcurl:libcurl4-openssl-dev libxml-2.0:libxml2-dev cpp-httplib:libcpp-httplib-dev openssl:libssl-dev; do
  if ! command -v pkg-config >/dev/null 2>&1 || ! pkg-config --exists "${module%%:*}"; then
    missing+=("${module#*:}")
  fi
done
if ((${#missing[@]})); then
  if [[ $(id -u) -eq 0 ]] && command -v apt-get >/dev/null 2>&1; then
    echo "== installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update
    apt-get install -y --no-install-recommends "${missing[@]}"
  else
    echo "main job: missing packages: ${missing[*]} (install them, or run this as root)" >&2
    exit 1
  fi
fi

# --- build -----------------------------------------------------------------------
# A build directory of its own: without GoogleTest the tests are switched off,
# and that choice must not stick to the test command's build/.
echo "== building in $build"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_BUILD_TESTS=OFF -DVANTREL_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target vantrel sap_standin vantrel_host_example

# --- stand-in --------------------------------------------------------------------
work=$(mktemp -d "${TMPDIR:-/tmp}/vantrel-main-job-XXXXXX")
standin_pid=
cleanup() {
  if [[ -n $standin_pid ]]; then
    kill -TERM "$standin_pid" 2>/dev/null || true
    wait "$standin_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

user=mainjob
password=$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')
accepted=M-ACCEPT
rejected=M-REJECT
"$build/tools/sap_standin" --port 0 --user "$user" --password "$password" --reject "$rejected" \
  >"$work/standin.log" 2>"$work/standin.err" &
standin_pid=$!

port=
for _ in $(seq 1 200); do
  line=$(head -n 1 "$work/standin.log" 2>/dev/null || true)
  if [[ $line == "listening on 127.0.0.1:"* ]]; then
    port=${line##*:}
    break
  fi
  kill -0 "$standin_pid" 2>/dev/null || break
  sleep 0.05
done
if [[ -z $port ]]; then
  echo "main job: the stand-in did not start" >&2
  cat "$work/standin.err" >&2
  exit 1
fi
echo "== stand-in listening on 127.0.0.1:$port"

base="http://127.0.0.1:$port/webserviceJXV/sap/bc/srt/rfc/sap"
cat >"$work/wbs.txt" <<EOF
WS_MATERIAL_URL=$base/z_vqk_ws_material/223/z_vqk_ws_material/z_vqk_ws_material_binding
WS_BOM_URL=$base/z_vqk_ws_document/223/z_vqk_ws_document/z_vqk_ws_document
WS_USER=$user
WS_PWD=$password
EOF

# --- example host ----------------------------------------------------------------
echo "== example host"
host_status=0
(
  cd "$work"
  LC_ALL=C.UTF-8 "$build/examples/vantrel_host_example" \
    --library "$build/service/libvantrel.so" \
    --material "K1;$accepted;Vite per legno 4x40;Wood screw 4x40;ST;0,012;1,25;;1,5;0;0;0,75;;;;" \
    --material "K1;$rejected;Dado M6;Nut M6;ST;0,004;0,10;;0,5;;;;;;;" \
    --bom-head "$accepted;K1" \
    --bom-component "L;0010;M-PART-1;;;;;2,5;ST" \
    --bom-component "D;0020;;DOC-4711;DRW;;;;" \
    --preview
) >"$work/host.out" 2>&1 || host_status=$?
cat "$work/host.out"

kill -TERM "$standin_pid"
wait "$standin_pid" || true
standin_pid=
echo "== what the stand-in received"
cat "$work/standin.log"

# --- checks ----------------------------------------------------------------------
failures=0
check() {  # check DESCRIPTION COMMAND...
  local what=$1; shift
  if "$@"; then
    echo "ok:     $what"
  else
    echo "FAILED: $what"
    failures=$((failures + 1))
  fi
}
has_line() { grep -qxF -- "$1" "$2"; }
has_prefix() { awk -v p="$1" 'index($0, p) == 1 { found = 1 } END { exit !found }' "$2"; }
lacks() { ! grep -qF -- "$1" "$2"; }

echo "== checks"
check "the example host ended with 0 (got $host_status)" test "$host_status" -eq 0
check "accepted material: SendMaterial returned 0" has_line "material 1: SendMaterial -> 0" "$work/host.out"
check "accepted material: result line begins 1;S;" has_prefix "material 1: result: 1;S;" "$work/host.out"
check "rejected material: SendMaterial returned -1" has_line "material 2: SendMaterial -> -1" "$work/host.out"
check "rejected material: result line begins 1;E;" has_prefix "material 2: result: 1;E;" "$work/host.out"
check "preview: the built request holds I_BOM" grep -qF "<I_BOM><HEAD>" "$work/host.out"
check "preview: no error text" lacks "bom: preview: Error [" "$work/host.out"
check "bill of material: SendBOM returned 0" has_line "bom: SendBOM -> 0" "$work/host.out"
check "bill of material: result line begins 1;S;" has_prefix "bom: result: 1;S;" "$work/host.out"
check "stand-in: three requests, all from $user" test "$(grep -c "^user: $user\$" "$work/standin.log")" -eq 3
check "stand-in: the sent bill of material carried I_BOM once" \
  grep -qF "answer: 200 S St$(printf '\xc3\xbc')ckliste $accepted angelegt (1 I_BOM)" "$work/standin.log"
check "stand-in: L and D components arrived" grep -q "<POSTP>L</POSTP>.*<POSTP>D</POSTP>" "$work/standin.log"
check "the password appears nowhere" lacks "$password" "$work/host.out"
check "the password appears nowhere in the stand-in's report" lacks "$password" "$work/standin.log"

if ((failures)); then
  echo "main job: $failures check(s) failed"
  exit 1
fi
echo "main job: OK"
