#!/bin/bash
# The bash completion of quillvane-cli, run as bash runs it: each case sets the command line up
# to the cursor and checks what the completion offers.
# Usage: cli_completion_test.sh COMPLETION-SCRIPT QUILLVANE-CLI
set -u
completion=$1
cli=$2
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
"$cli" --data "$data" add SCH:Description=First SCH:Date=2030-01-01 SCH:Time=09:00 >/dev/null &&
    "$cli" --data "$data" add SCH:Description=Second SCH:Date=2030-01-02 SCH:Time=09:00 \
        >/dev/null || exit 1
mkdir "$data/folder"
# shellcheck source=/dev/null
source "$completion"
COMP_WORDBREAKS=$' \t\n"\'><=;|&(:'
failures=0
expect() {
    local typed=$1 wanted=$2
    COMP_LINE="$cli $typed"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _quillvane_cli
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ')
    if [[ "${got% }" != "$wanted" ]]; then
        echo "FAIL: [$typed] offered [${got% }], wanted [$wanted]"
        failures=$((failures + 1))
    fi
}
expect "" "--data --help add disable enable export import next remove run set store tasks"
expect "--data $data se" "set"
expect "--data $data/fo" "$data/folder"
expect "--data $data set " "1 2"
expect "--data=$data remove 2" "2"
expect "--data $data disable " "1 2"
expect "--data $data set 1 SCH:Desc" "Description="
expect "--data $data set 1 SCH:Time=07:00 SCH:Every" \
    "Every1st= Every2nd= Every3rd= Every4th= Every= EveryLast= EveryType="
expect "add SCH:Mes" "Message="
expect "add SCH:Time=0" ""
expect "tasks --" "--all --help --json"
expect "next 1 --c" "--count"
expect "--data $data next --count 3 " "1 2"
expect "--data $data next 1 " ""
expect "export --ics $data/fo" "$data/folder"
expect "store " "attach copy detach status"
expect "--data $data store st" "status"
expect "store copy --" "--help --replace --to"
expect "store status --" "--help --json"
expect "store copy --to $data/fo" "$data/folder"
expect "store detach --" "--help"
if ((failures > 0)); then exit 1; fi
echo "all cases passed"
