# bash completion for orrery-lab: commands, their options, and the values of
# --format and --kind.
_orrery_lab() {
    local cur prev command i
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    local commands="show batch find bench draw page poster stats story differs class help"

    command=""
    for ((i = 1; i < COMP_CWORD; i++)); do
        case " $commands " in
            *" ${COMP_WORDS[i]} "*) command=${COMP_WORDS[i]}; break ;;
        esac
    done

    if [[ -z $command ]]; then
        COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
        return
    fi

    case $prev in
        --format)
            case $command in
                show) COMPREPLY=($(compgen -W "text json save worlds worlds-csv moons-csv" -- "$cur")) ;;
                batch) COMPREPLY=($(compgen -W "jsonl csv save" -- "$cur")) ;;
                find) COMPREPLY=($(compgen -W "text jsonl csv" -- "$cur")) ;;
                stats) COMPREPLY=($(compgen -W "text json" -- "$cur")) ;;
                story) COMPREPLY=($(compgen -W "html jsonl" -- "$cur")) ;;
            esac
            return ;;
        --kind)
            COMPREPLY=($(compgen -W "rocky gas-giant any" -- "$cur"))
            return ;;
        --seeds-from|--from|--params)
            COMPREPLY=($(compgen -f -- "$cur"))
            return ;;
        -o|--output)
            if [[ $command == stats ]]; then
                COMPREPLY=($(compgen -d -- "$cur"))
            else
                COMPREPLY=($(compgen -f -- "$cur"))
            fi
            return ;;
        --seed|--seeds|--at|--compare|--threads|--param|--limit|--expect|--temp-c|--gravity|--pressure|--hydrosphere|--mass|--distance|--eccentricity|--radius|--year|--day|--star-mass|--moon-mass)
            return ;;
    esac

    if [[ $command == help ]]; then
        COMPREPLY=($(compgen -W "$commands" -- "$cur"))
        return
    fi

    local criteria="--no-defaults --kind --temp-c --gravity --pressure --hydrosphere --mass --distance --eccentricity --radius --year --day --star-mass --allow-runaway --breathable --moon-mass"

    local options="--help"
    local parameters="--param --params"
    case $command in
        show) options+=" --seed --at --seeds --seeds-from --from --format --output -o --progress $parameters" ;;
        batch) options+=" --seeds --seeds-from --format --threads --output -o --quiet -q $parameters" ;;
        find) options+=" --seeds --seeds-from $criteria --limit --format --observables --threads --output -o --quiet -q $parameters" ;;
        bench) options+=" --seeds --threads --expect --values --worlds --quiet -q $parameters" ;;
        draw) options+=" --seed --at --output -o $parameters" ;;
        page) options+=" --seed --at --solar-system --output -o --worksheet --answers --compare $parameters" ;;
        stats) options+=" --seeds --seeds-from --format $criteria --threads --output -o --quiet -q $parameters" ;;
        story) options+=" --seed --at --format --output -o" ;;
        differs) options+=" --seeds --output -o" ;;
        poster) options+=" --seed --at --output -o $parameters" ;;
        class) options+=" --seeds --output -o $parameters" ;;
    esac
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
}
complete -F _orrery_lab orrery-lab
