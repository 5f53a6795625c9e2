# bash completion for orrery-census: its options, the criteria of
# orrery-lab find, the values of --kind, --catalogue and --rank-by, and
# directories for -o.
_orrery_census() {
    local cur prev
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}

    case $prev in
        --kind)
            COMPREPLY=($(compgen -W "rocky gas-giant any" -- "$cur"))
            return ;;
        --catalogue)
            COMPREPLY=($(compgen -W "jsonl csv" -- "$cur"))
            return ;;
        --rank-by)
            # --rank-by: generated from include/orrery/record_fields.h by orrery_record_faces; do not edit
            COMPREPLY=($(compgen -W "esi distance eccentricity mass is_gas_giant orbit_zone radius density year_days day_hours in_resonance axial_tilt escape_velocity surface_accel surface_gravity rms_velocity min_molecular_weight volatile_inventory surface_pressure runaway_greenhouse boiling_point albedo surface_temp hydrosphere cloud_cover ice_cover star_mass_ratio star_luminosity_ratio star_main_sequence_life star_age star_ecosphere_radius star_greenhouse_radius" -- "$cur"))
            # end of the generated part
            return ;;
        -o|--output)
            COMPREPLY=($(compgen -d -- "$cur"))
            return ;;
        --params|--sweep|--criteria-file)
            COMPREPLY=($(compgen -f -- "$cur"))
            return ;;
        --seeds|--threads|--chunk|--top|--param|--temp-c|--gravity|--pressure|--hydrosphere|--mass|--distance|--eccentricity|--radius|--year|--day|--star-mass|--moon-mass)
            return ;;
    esac

    local criteria="--no-defaults --kind --temp-c --gravity --pressure --hydrosphere --mass --distance --eccentricity --radius --year --day --star-mass --allow-runaway --breathable --moon-mass"
    COMPREPLY=($(compgen -W "--seeds --output -o --threads --chunk --resume $criteria --top --rank-by --lowest-first --catalogue --observables --criteria-file --param --params --sweep --help --version" -- "$cur"))
}
complete -F _orrery_census orrery-census
