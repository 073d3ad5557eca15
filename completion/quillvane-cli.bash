# Bash completion for quillvane-cli: commands, options, the Schedule table's field names and
# the identities of stored tasks. Commands, options and fields are read from the program's
# own help, so they follow the installed version.
_quillvane_cli() {
    local line=${COMP_LINE:0:COMP_POINT}
    local -a words
    read -ra words <<<"$line"
    local cur=""
    if [[ $line != *[[:space:]] ]]; then
        cur=${words[${#words[@]} - 1]}
        unset 'words[${#words[@]}-1]'
    fi
    ((${#words[@]} > 0)) || return
    local program=${words[0]/#\~/$HOME}
    local prev=${words[${#words[@]} - 1]}

    # The global options, then the command and the arguments already given to it.
    local -a data=() given=()
    local command="" i=1
    while ((i < ${#words[@]})); do
        case ${words[i]} in
            --data) data=(--data "${words[i + 1]-}") && ((i += 2)) ;;
            --data=*) data=("${words[i]}") && ((i += 1)) ;;
            -*) ((i += 1)) ;;
            *) command=${words[i]} && given=("${words[@]:i+1}") && break ;;
        esac
    done

    ((${#data[@]} == 2)) && data[1]=${data[1]/#\~/$HOME}

    local -a candidates=()
    local nospace=""
    if [[ $prev == --data ]]; then
        mapfile -t candidates < <(compgen -d -- "$cur")
    elif [[ -z $command ]]; then
        mapfile -t candidates < <(compgen -W "--data --help $(
            "$program" --help 2>/dev/null |
                sed -n '/^Commands:/,/^$/s/^  \([a-z][a-z-]*\) .*/\1/p'
        )" -- "$cur")
    elif [[ $prev == --ics || ($command == run && $cur != -*) ]]; then
        mapfile -t candidates < <(compgen -f -- "$cur")
    elif [[ $command == store ]]; then
        # The actions are listed in the command's help; each takes the options its part of
        # the usage line names, and "copy --to" a data folder (or a connection string).
        local -a actions
        mapfile -t actions < <("$program" store --help 2>/dev/null |
            sed -n '/^Actions:/,/^[^ ]/s/^  \([a-z][a-z]*\) .*/\1/p')
        local usage
        usage=$("$program" store --help 2>/dev/null |
            sed -n '1s/^Usage: quillvane-cli \[--data DIR\] store //p')
        if ((${#given[@]} == 0)); then
            mapfile -t candidates < <(compgen -W "${actions[*]}" -- "$cur")
        elif [[ $prev == --to ]]; then
            mapfile -t candidates < <(compgen -d -- "$cur")
        elif [[ $cur == -* ]]; then
            local part
            part=$(sed 's/ | /\n/g' <<<"$usage" | grep -- "^${given[0]} ")
            mapfile -t candidates < <(compgen -W "--help $(grep -o -- '--[a-z-]*' <<<"$part" |
                sort -u | tr '\n' ' ')" -- "$cur")
        fi
    else
        local usage
        usage=$("$program" "$command" --help 2>/dev/null |
            sed -n '1s/^Usage: quillvane-cli \[--data DIR\] //p')
        local options
        options="--help $(grep -o -- '--[a-z-]*' <<<"$usage" | sort -u | tr '\n' ' ')"
        local wantsTask=""
        [[ $usage == *TASK-ID* && ${#given[@]} -eq 0 ]] && wantsTask=1
        # "next" takes its identity anywhere among its options.
        if [[ $command == next && $cur != -* ]]; then
            local j=0 after=0
            wantsTask=1
            for ((j = 0; j < ${#given[@]}; j++)); do
                case ${given[j]} in
                    --count) after=1 ;;
                    --from) after=2 ;;
                    *) if ((after > 0)); then ((after -= 1)); else wantsTask=""; fi ;;
                esac
            done
            ((after > 0)) && wantsTask=""
        fi
        if [[ $cur == -* ]]; then
            mapfile -t candidates < <(compgen -W "$options" -- "$cur")
        elif [[ -n $wantsTask ]]; then
            mapfile -t candidates < <(compgen -W "$(
                "$program" "${data[@]}" tasks --all 2>/dev/null | cut -f1
            )" -- "$cur")
        elif [[ $usage == *FIELD=VALUE* && $cur != *=* ]]; then
            mapfile -t candidates < <(compgen -S = -W "$(
                "$program" add --help 2>/dev/null | sed -n 's/^  \(SCH:[A-Za-z0-9]*\)  .*/\1/p'
            )" -- "$cur")
            nospace=1
        fi
    fi

    # Bash has already split the word at its word-break characters (SCH:Date= is three
    # words to it): offer only what follows the last of them.
    local k prefix=""
    for ((k = ${#cur} - 1; k >= 0; k--)); do
        if [[ ${cur:k:1} != [[:space:]] && $COMP_WORDBREAKS == *"${cur:k:1}"* ]]; then
            prefix=${cur:0:k+1}
            break
        fi
    done
    COMPREPLY=("${candidates[@]#"$prefix"}")
    [[ -n $nospace ]] && compopt -o nospace 2>/dev/null
    return 0
}
complete -F _quillvane_cli quillvane-cli
